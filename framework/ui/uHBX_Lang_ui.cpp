/*
 * Replaces the "^L" markers in a window's texts with phrases of the current language.
 * HBX_InstallLangUi registers two handlers with THBX_LANG; the form handler leads to
 * HBX_FormCaptions, which treats the window itself and then lets walk visit the objects below it.
 * The memo handler passes captions to the pop-up menu owned by HBX_RES_DM.
 */
#include "uHBX_Lang_ui.h"

#include "uHBX_Lang.h"
#include "uHBX_RES_DM.h"

#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBox>
#include <QtWidgets/QWidget>

namespace {

bool hasMarker(const QString& s) {
    return s.contains(QLatin1String("^L"));
}

// A text property that stands for a caption: translated when it holds a marker.
void translateProperty(const THBX_LANG& lang, QObject* o, const char* name) {
    const QVariant v = o->property(name);
    // property() gives an invalid value for a name the object does not have, so such objects are
    // left alone.
    if (!v.isValid() || v.typeId() != QMetaType::QString)
        return;
    const QString s = v.toString();
    if (hasMarker(s))
        o->setProperty(name, lang.FrazaL(s));
}

void translateControl(const THBX_LANG& lang, QObject* o) {
    // Captions: the texts a user reads as a control's name, never the content of an editor.
    if (qobject_cast<QAbstractButton*>(o) || qobject_cast<QLabel*>(o) || qobject_cast<QAction*>(o))
        translateProperty(lang, o, "text");
    if (qobject_cast<QGroupBox*>(o) || qobject_cast<QMenu*>(o))
        translateProperty(lang, o, "title");
    if (qobject_cast<QDockWidget*>(o))
        translateProperty(lang, o, "windowTitle");
    // Tab texts belong to the tab widget and not to its pages, so they are reached by index.
    if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (hasMarker(tabs->tabText(i)))
                tabs->setTabText(i, lang.FrazaL(tabs->tabText(i)));
            if (hasMarker(tabs->tabToolTip(i)))
                tabs->setTabToolTip(i, lang.FrazaL(tabs->tabToolTip(i)));
        }
    }
    if (auto* box = qobject_cast<QToolBox*>(o)) {
        for (int i = 0; i < box->count(); ++i)
            if (hasMarker(box->itemText(i)))
                box->setItemText(i, lang.FrazaL(box->itemText(i)));
    }
    // Hints.
    if (o->isWidgetType() || qobject_cast<QAction*>(o))
        translateProperty(lang, o, "toolTip");
    // Editors with yes/no texts.
    if (o->property("MeOnTxt").isValid())
        o->setProperty("MeOnTxt", lang.fraza(1));
    // The validity test matters: setProperty with an undeclared name would attach a new dynamic
    // property to the object.
    if (o->property("MeOffTxt").isValid())
        o->setProperty("MeOffTxt", lang.fraza(2));
}

// Goes depth first through the object tree. A QMenu counts as a window in Qt because it is a
// pop-up, hence its exception from the skip below.
void walk(const THBX_LANG& lang, QObject* parent) {
    for (QObject* child : parent->children()) {
        // A window made by this one is a form of its own and is translated when it is built.
        if (child->isWidgetType() && static_cast<QWidget*>(child)->isWindow() &&
            !qobject_cast<QMenu*>(child))
            continue;
        translateControl(lang, child);
        walk(lang, child);
    }
}

} // namespace

void HBX_FormCaptions(const THBX_LANG& lang, QWidget* form) {
    if (!form)
        return;
    // Unlike the tool tip, the title goes to FrazaL without a test for the marker.
    form->setWindowTitle(lang.FrazaL(form->windowTitle()));
    if (hasMarker(form->toolTip()))
        form->setToolTip(lang.FrazaL(form->toolTip()));
    walk(lang, form);
}

void HBX_ApplyMemoMenuCaptions(QMenu* menu, const QStringList& captions) {
    if (!menu)
        return;
    // Captions are matched by position and separators take a place: for item, separator, item the
    // list must be like "A", "", "B". Items beyond the end of a shorter list keep their text.
    const QList<QAction*> items = menu->actions();
    for (qsizetype i = 0; i < items.size() && i < captions.size(); ++i)
        if (!items[i]->isSeparator() && !captions[i].isEmpty())
            items[i]->setText(captions[i]);
}

void HBX_InstallLangUi() {
    THBX_LANG::SetFormCaptionsHandler([](const THBX_LANG& lang, QObject* form) {
        if (form && form->isWidgetType())
            HBX_FormCaptions(lang, static_cast<QWidget*>(form));
    });
    THBX_LANG::SetMemoMenuHandler([](const QStringList& captions) {
        // Tested at each call, so the handler can be installed before the resource module exists.
        if (HBX_RES_DM)
            HBX_ApplyMemoMenuCaptions(HBX_RES_DM->AdvPopupMenu_For_Memo(), captions);
    });
    // Captions loaded before the handler was set have not reached the menu, so they are applied
    // once here.
    if (HBX_RES_DM && !nlang.MemoMenuCaptions.isEmpty())
        HBX_ApplyMemoMenuCaptions(HBX_RES_DM->AdvPopupMenu_For_Memo(), nlang.MemoMenuCaptions);
}
