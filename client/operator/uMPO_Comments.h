#pragma once
// The free comment with a topic ("Komentarz"): sent as a comment command when longer than
// three characters, dropped without a message otherwise.

#include <QtWidgets/QDialog>
#include <cstdint>

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QLabel;

// Memos of the comment dialogs stop typing at this many characters.
inline constexpr int kMpoMemoTyped = 250;

class TMPO_Comments : public QDialog {
public:
    explicit TMPO_Comments(QWidget* parent = nullptr);

    int32_t nrsv = 0;
    QListWidget* ListBox1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* XiButton1 = nullptr;
    QPushButton* XiButton2 = nullptr;
    QPushButton* XiButton4 = nullptr;

    void XiButton1Click();
    void XiButton4Click();

private:
    bool keyboard_ = false;
};
