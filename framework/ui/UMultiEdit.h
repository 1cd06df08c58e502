#pragma once
// A one-line value editor of fixed height 20: a framed edit with a 20 px button at its right
// end. Its mode decides which typed value it holds, how typing is filtered and validated,
// which glyph the button shows and what the button does. Numbers and dates are asked through
// the value-dialog callbacks the dialog toolkit installs.

#include "uHBXL.h"

#include <QtCore/QStringList>
#include <QtWidgets/QFrame>
#include <functional>

class QLineEdit;
class QPushButton;
class QMenu;

enum TMultiEditTyp : uint8_t {
    meString = 0,
    meStringList = 1,
    meInteger = 2,
    meFloat = 3,
    meDate = 4,
    meDateTime = 5,
    meBool = 6,
};

class TMultiEdit : public QFrame {
    Q_OBJECT
public:
    explicit TMultiEdit(QWidget* owner = nullptr);

    TMultiEditTyp MeMode() const { return fmemode; }
    void SetMeMode(TMultiEditTyp m);
    const QStringList& VList() const { return fvlist; }
    void SetVList(const QStringList& l) { fvlist = l; }

    QString vString() const { return fvString; }
    void SetvString(const QString& v);
    int32_t vInt() const { return fvInt; }
    void SetvInt(int32_t v);
    float vFloat() const { return fvFloat; }
    void SetvFloat(float v);
    bool vBool() const { return fvBool; }
    void SetvBool(bool v);
    TDateTime vDate() const { return fvDate; }
    void SetvDate(TDateTime v);
    TDateTime vDateTime() const { return fvDateTime; }
    void SetvDateTime(TDateTime v);

    void SetMeButton(bool v);
    bool MeButton() const { return fbuttonvisible; }
    bool MeButtonD = true;
    QString MeOnTxt = QStringLiteral("Tak");
    QString MeOffTxt = QStringLiteral("Nie");
    float MeMin = 0;
    float MeMax = 0;
    void SetROnly(bool v);
    bool ROnly() const { return fronly; }
    void SetEnabled2(bool v);
    bool Enabled2() const { return fenabled2; }
    QString dbi_field;
    void Setdbi_notnull(bool v);
    bool dbi_notnull() const { return fdbi_notnull; }
    int32_t dbi_sl = 0;
    bool dbi_use_id = false;

    std::function<void(TMultiEdit*)> OnButtonClick;
    std::function<void(TMultiEdit*)> OnChangeV;

    int32_t idd = 0;
    int32_t num_error = 0;

    void SetIDSList(int32_t id);
    void SetIntAsBool(int32_t b);
    void RecNoColor(int32_t rc);
    void SetSave(const QString& filename, const QString& section) const;
    void SetLoad(const QString& filename, const QString& section);
    void policzpanel();
    // The button press of the current mode.
    void ButtonPress();

    QLineEdit* Fedit = nullptr;
    QPushButton* Fbutton1 = nullptr;
    QFrame* fshape = nullptr;
    // The glyph the button shows ("MEBMP_STR", "MEBMP_CALC", ...).
    QString glyph;
    // The list menu of the last list button press (its items carry the entries' indexes).
    QMenu* listMenu = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void TextChanged(const QString& text);
    void SetFramePen(const QColor& c);
    void SetBackground(const QColor& c);
    void SetGlyph(const char* name);
    bool KeyAllowed(QKeyEvent* k) const;

    TMultiEditTyp fmemode = meString;
    QString fvString;
    int32_t fvInt = 0;
    float fvFloat = 0;
    TDateTime fvDate = 0;
    TDateTime fvDateTime = 0;
    bool fvBool = false;
    QStringList fvlist;
    bool fbuttonvisible = true;
    bool fflag = false;
    bool fronly = false;
    bool fenabled2 = true;
    bool fdbi_notnull = false;
    int32_t flistid = 0;
    QColor pen_ = Qt::black;
    QColor back_ = Qt::white;
};
