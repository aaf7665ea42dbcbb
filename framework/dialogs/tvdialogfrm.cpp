/*
 * Keeps one reusable dialog that is reloaded for each question. Execute does not touch that form:
 * it describes the request as a Question and returns the answer from questions().ask. prepare
 * loads a Question into the form by filling up to three slots, where the caption, result and
 * member at one index belong to the button at that index. A click then ends the dialog with the
 * result stored in its slot. Button positions are worked out in prepare and again when the window
 * is shown, because they depend on the outer width.
 */
#include "tvdialogfrm.h"
#include "../db/dberror.h"
#include "../session/globals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

using namespace Qt::StringLiterals;

TTvDialogFrm* TvDialogFrm = nullptr;

namespace {
struct ButtonRow {
    TMsgDlgBtn member;
    const char16_t* hebrew;
    const char16_t* english;
    int result;
};
// Members are taken in this order, not in the order of their bits.
constexpr ButtonRow kButtonRows[] = {
    {mbOK, u"אישור", u"Ok", mrOk},
    {mbCancel, u"ביטול", u"Cancel", mrCancel},
    {mbYes, u"כן", u"Yes", mrYes},
    {mbNo, u"לא", u"No", mrNo},
    {mbAbort, u"בטל", u"Abort", mrAbort},
    {mbRetry, u"נסה שוב", u"Retry", mrRetry},
    {mbIgnore, u"התעלם", u"Ignore", mrIgnore},
    {mbAll, u"הכל", u"All", mrAll},
    {mbNoToAll, u"לא להכל", u"No to all", mrNoToAll},
    {mbYesToAll, u"כן להכל", u"Yes to all", mrYesToAll},
};

struct TitleRow {
    const char16_t* hebrew;
    const char16_t* english;
};
constexpr TitleRow kTitles[] = {   // by TMsgDlgType
    {u"אזהרה", u"Warning"}, {u"שגיאה", u"Error"}, {u"מידע", u"Information"},
    {u"אשר", u"Confirm"}, {u"מיוחד", u"Custom"},
};

// Each language other than 2 and 3 falls back to the Hebrew column, zero included.
bool english(int lang)
{
    return lang == 2 || lang == 3;
}

// The nearest integer to half, an exact half going to the even neighbour.
int half(int n)
{
    // Division drops the half, and the step up happens only when that leaves an odd number: 5
    // gives 2, 7 gives 4.
    int q = n / 2;
    if (n % 2 != 0 && q % 2 != 0)
        ++q;
    return q;
}

// The form was drawn at 120 pixels per inch.
int scaled(int design, double scale)
{
    // At 96 dots per inch the scale is 0.8, so the 480 by 161 design becomes 384 by 129.
    return qRound(design * scale);
}

constexpr int kButtonTop = 118;   // design units: the form gives the buttons no top
constexpr int kIconTop = 26;      // level with the message
} // namespace

TTvDialogFrm::TTvDialogFrm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)
{
    setObjectName(u"TvDialogFrm"_s);
    setAttribute(Qt::WA_QuitOnClose, false);
    setLayoutDirection(Qt::RightToLeft);
    QFont formFont = font();
    formFont.setFamilies({u"Tahoma"_s});
    setFont(formFont);

    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const double scale = (screen ? screen->logicalDotsPerInch() : 96.0) / 120.0;
    const auto px = [scale](int design) { return scaled(design, scale); };
    setFixedSize(px(480), px(161));

    // Each icon is created hidden at the same place and filed under its type. All five types must
    // be made, because prepare walks the whole array without checking for null.
    const auto makeIcon = [&](TMsgDlgType type, const QString& name, const QIcon& icon) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        label->setGeometry(0, px(kIconTop), px(42), px(43));
        label->setAlignment(Qt::AlignCenter);
        label->setPixmap(icon.pixmap(px(42), px(42)));
        label->hide();
        m_icons[type] = label;
    };
    QStyle* st = style();
    makeIcon(mtWarning, u"imgWarning"_s, st->standardIcon(QStyle::SP_MessageBoxWarning));
    makeIcon(mtError, u"imgError"_s, st->standardIcon(QStyle::SP_MessageBoxCritical));

    m_memo = new QLabel(this);
    m_memo->setObjectName(u"Memo1"_s);
    m_memo->setGeometry(px(38), px(26), px(350), px(69));
    m_memo->setWordWrap(true);
    m_memo->setTextFormat(Qt::PlainText);
    m_memo->setAlignment(Qt::AlignTop | Qt::AlignLeading);
    QFont memoFont = formFont;
    memoFont.setPixelSize(px(17));
    m_memo->setFont(memoFont);

    const auto makeButton = [&](int slot, const QString& name, int width, const QString& hint) {
        auto* button = new QPushButton(this);
        button->setObjectName(name);
        button->resize(px(width), px(27));
        button->move(0, px(kButtonTop));
        button->setToolTip(hint);
        // The slot is captured, not the result, so the click reads whatever prepare stored last.
        // This lets one connection serve every later question.
        connect(button, &QPushButton::clicked, this, [this, slot] { done(m_results[slot]); });
        m_buttons[slot] = button;
    };
    makeButton(2, u"JvXPButton3"_s, 95, u"לחצן ביטול"_s);
    makeButton(1, u"JvXPButton2"_s, 95, u"לחצן ביטול"_s);
    makeButton(0, u"JvXPButton1"_s, 96, u"לחצן אישור"_s);
    m_buttons[2]->hide();
    m_buttons[0]->setDefault(true);

    makeIcon(mtInformation, u"imgInformation"_s, st->standardIcon(QStyle::SP_MessageBoxInformation));
    makeIcon(mtConfirmation, u"imgConfirmation"_s, st->standardIcon(QStyle::SP_MessageBoxQuestion));
    // A custom message carries the program's own icon, or the desktop icon when the program has
    // none.
    const QIcon appIcon = QApplication::windowIcon();
    makeIcon(mtCustom, u"imgCustom"_s,
             appIcon.isNull() ? st->standardIcon(QStyle::SP_DesktopIcon) : appIcon);
}

TTvDialogFrm::~TTvDialogFrm()
{
    FormDestroy();
}

int TTvDialogFrm::Execute(int lang, bool biDiMode, TMsgDlgType dlgType, TMsgDlgButtons buttons,
                          const QString& text)
{
    Question question;
    question.box = QuestionBox::TvDialog;
    question.type = dlgType;
    question.text = text;
    question.buttons = buttons;
    question.language = lang;
    question.rightToLeft = biDiMode;
    question.caption = title(dlgType, lang);
    question.defaultButton = mbOK;
    // The table's order decides, not the caller's: for Yes, No and Cancel the default is Cancel,
    // as its row comes before the other two.
    for (const ButtonRow& row : kButtonRows) {
        if (buttons & row.member) {
            question.defaultButton = row.member;   // the first button is the default one
            break;
        }
    }
    return questions().ask(question);
}

QString TTvDialogFrm::buttonCaption(TMsgDlgBtn button, int lang)
{
    for (const ButtonRow& row : kButtonRows)
        if (row.member == button)
            return QString::fromUtf16(english(lang) ? row.english : row.hebrew);
    // Reached for a member without a row here, such as mbHelp.
    return {};
}

QString TTvDialogFrm::title(TMsgDlgType dlgType, int lang)
{
    const TitleRow& row = kTitles[dlgType];
    return QString::fromUtf16(english(lang) ? row.english : row.hebrew);
}

void TTvDialogFrm::prepare(const Question& question)
{
    // Language zero and an unset direction mean the question leaves the choice to the session's
    // settings.
    const int lang = question.language ? question.language : Lang;
    const bool rightToLeft = question.rightToLeft.value_or(IsRightToLeft);

    // The form still holds the previous question, so its icon must go before the new one is shown.
    for (QLabel* icon : m_icons)
        icon->hide();
    m_buttons[0]->show();
    m_buttons[2]->hide();
    m_memo->setText(question.text);
    m_buttonCount = 0;

    for (const ButtonRow& row : kButtonRows) {
        // There are only three slots. Once they are filled, later members of the set are left out,
        // so OK, Cancel, Yes and No together show the first three.
        if (!(question.buttons & row.member) || m_buttonCount == int(m_buttons.size()))
            continue;
        m_captions[m_buttonCount] = buttonCaption(row.member, lang);
        m_results[m_buttonCount] = row.result;
        m_members[m_buttonCount] = row.member;
        ++m_buttonCount;
    }
    if (m_buttonCount == 0) {   // a message still needs a way out
        m_captions[0] = buttonCaption(mbOK, lang);
        m_results[0] = mrOk;
        m_members[0] = mbOK;
        m_buttonCount = 1;
    }
    for (int slot = 0; slot < m_buttonCount; ++slot)
        m_buttons[slot]->setText(m_captions[slot]);
    m_buttons[1]->setVisible(m_buttonCount >= 2);
    m_buttons[2]->setVisible(m_buttonCount == 3);

    m_icons[question.type]->show();
    setWindowTitle(question.caption.isEmpty() ? title(question.type, lang) : question.caption);

    setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    const int iconLeft = rightToLeft ? 320 : 14;
    for (QLabel* icon : m_icons)
        icon->move(iconLeft, icon->y());
    m_memo->move(rightToLeft ? 24 : m_icons[0]->width() + 34, m_memo->y());
    m_rightToLeft = rightToLeft;
    placeButtons();

    // The first slot stays the default when the question names no default button or names one that
    // got no slot.
    QPushButton* defaultButton = m_buttons[0];
    for (int slot = 0; slot < m_buttonCount; ++slot)
        if (question.defaultButton && m_members[slot] == question.defaultButton)
            defaultButton = m_buttons[slot];
    // Set on all three so that the previous question's default does not linger on another button.
    for (QPushButton* button : m_buttons)
        button->setDefault(button == defaultButton);
    defaultButton->setFocus();

    if (const QScreen* screen = this->screen())
        move(screen->geometry().center() - rect().center());
}

void TTvDialogFrm::placeButtons()
{
    const bool rightToLeft = m_rightToLeft;
    QPushButton* b1 = m_buttons[0];
    QPushButton* b2 = m_buttons[1];
    QPushButton* b3 = m_buttons[2];
    // The middle of the outer window. With a frame 384 wide it is 192, and a single button of
    // width 77 goes to 192 - 38 = 154.
    const int w = half(frameGeometry().width());
    const auto left = [](QPushButton* button, int x) { button->move(x, button->y()); };
    switch (m_buttonCount) {
    case 1:
        left(b1, w - half(b1->width()));
        break;
    case 2:
        // The first button changes sides with the direction, each button standing 10 pixels from
        // the middle on its inner edge.
        if (rightToLeft) {
            left(b1, w + 10);
            left(b2, w - b1->width() - 10);
        } else {
            left(b1, w - b1->width() - 10);
            left(b2, w + 10);
        }
        break;
    default:
        // With middle 192 and widths 77, 76 and 76, left to right gives 67, 154 and 240, which
        // leaves 10 pixels between neighbours. The second and third buttons change places with the
        // direction.
        left(b1, w - b1->width() - half(b2->width()) - 10);
        if (rightToLeft) {
            left(b3, w - half(b3->width()));
            left(b2, w + half(b3->width()) + 10);
        } else {
            left(b2, w - half(b2->width()));
            left(b3, w + half(b2->width()) + 10);
        }
        break;
    }
}

void TTvDialogFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeButtons();   // the outer width is known only once the window has its frame
}

void TTvDialogFrm::reject()
{
    // Given even when the set has no Cancel button, so a caller asking Yes or No must be ready for
    // a third answer.
    done(mrCancel);
}

void TTvDialogFrm::closeEvent(QCloseEvent* event)
{
    FormClose(event);
}

void TTvDialogFrm::FormClose(QCloseEvent* event)
{
    // Hidden, not freed: the one instance serves the whole run.
    done(mrCancel);
    event->accept();
}

void TTvDialogFrm::FormDestroy()
{
    // Another instance may be destroyed while the shared one lives, so the pointer is cleared only
    // by its own object. CreateTvDialogFrm then makes a new one when next called.
    if (TvDialogFrm == this)
        TvDialogFrm = nullptr;
}

TTvDialogFrm& CreateTvDialogFrm()
{
    if (!TvDialogFrm)
        TvDialogFrm = new TTvDialogFrm;
    return *TvDialogFrm;
}

void ConfirmOrAbort(const QString& text)
{
    // Testing for anything but Yes also catches Esc and the close box, which answer mrCancel
    // rather than mrNo.
    if (TTvDialogFrm::Execute(Lang, IsRightToLeft, mtConfirmation, mbYes | mbNo, text) != mrYes)
        Abort();
}
