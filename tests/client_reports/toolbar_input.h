#pragma once
// A click on the button of a report preview's toolbar that does the action, as a person finds
// it on the panel.

#include "tpreviewcontroller.h"
#include "user_input.h"

#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

namespace toolbar {

inline QPushButton* Button(const TPreviewController& pvc, int action) {
    for (QPushButton* b : pvc.Buttons())
        if (b->property("Tag").toInt() == action)
            return b;
    return nullptr;
}

inline void Click(const TPreviewController& pvc, int action) {
    QPushButton* b = Button(pvc, action);
    ASSERT_NE(b, nullptr) << "no button for action " << action;
    userinput::ClickButton(b);
}

} // namespace toolbar
