/*
 * Asks for the quantity and remark of one dish, validated before the dialog closes. setDish
 * relabels the dialog in the holder's language and clears any earlier refusal, and each showing
 * puts focus on the quantity field. Enter in the quantity field moves to the remark, and Enter
 * elsewhere is swallowed, so only the buttons close the dialog. OK writes the raw texts to the
 * login context and accepts; Cancel writes the defaults "1" and an empty remark and rejects.
 */
#include "order/Tcant.h"

#include "context/HolderWording.h"
#include "ordering/OrderRules.h"
#include "ui/Style.h"
#include "ui/TouchKeyboard.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tcant::Tcant(LoginContext &context, const Settings &, const Platform &platform, QWidget *parent)
    : WorkForm(QStringLiteral("cant"), QStringLiteral("cant"), parent)
    , m_ctx(context)
    , m_platform(platform)
{
    setFixedSize(897, 393);
    setBackground(QColor(255, 128, 0));
    QFont big = font();
    big.setPixelSize(15);

    // The captions start in Romanian; setDish replaces them with the holder's language before the
    // dialog is used.
    Label1 = new QLabel(wording::quantity(wording::Lang::Romanian), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 22, 90, 30);
    Label1->setFont(big);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(110, 18, 121, 36);
    Edit1->setFont(big);

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(245, 18, 470, 36);
    QFont dishFont = big;
    dishFont.setBold(true);
    Label3->setFont(dishFont);

    Notite = new QLabel(wording::remark(wording::Lang::Romanian), this);
    Notite->setObjectName(QStringLiteral("Notite"));
    Notite->setGeometry(16, 72, 90, 30);
    Notite->setFont(big);

    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(110, 68, 449, 36);
    Edit2->setFont(big);
    Edit2->setMaxLength(255); // as long as the order line's remark column
    style::keepWholeCharacters({Edit2});

    for (QLineEdit *e : {Edit1, Edit2})
        style::setBase(e, QColor(0, 255, 0));

    // A quantity the line cannot take is refused here, next to the field, the remark kept.
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(16, 106, 700, 20);
    QFont refusal = font();
    refusal.setPixelSize(13);
    refusal.setBold(true);
    Label2->setFont(refusal);
    style::setInk(Label2, QColor(128, 0, 0));

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(726, 6, 155, 66);
    QFont huge = font();
    huge.setPixelSize(28);
    huge.setBold(true);
    Button1->setFont(huge);

    Button2 = new QPushButton(wording::cancel(wording::Lang::Romanian), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(726, 76, 155, kFingerButtonHeight);
    Button2->setFont(big);

    // No default button: Enter never closes the dialog.
    style::tapOnly({Button1, Button2});

    // The on-screen keyboard types into whichever field has focus, so FormShow and the Enter
    // handling decide where its keys land.
    edi = new TouchKeyboard(this);
    edi->setObjectName(QStringLiteral("edi"));
    edi->setGeometry(16, 128, 865, 257);
    edi->setGreyGradient();

    // The filter sees only these two fields, so watched is always one of them in eventFilter.
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    connectGuarded(Button1, &QPushButton::clicked, this, m_platform.dialogs, &Tcant::Button1Click);
    connectGuarded(Button2, &QPushButton::clicked, this, m_platform.dialogs, &Tcant::Button2Click);
}

void Tcant::FormCreate()
{
}

void Tcant::setDish(const QString &dish, const QString &language)
{
    // m_lang is kept for Button1Click, which words its refusal in the same language as the
    // captions.
    m_lang = wording::of(language);
    Label1->setText(wording::quantity(m_lang));
    Notite->setText(wording::remark(m_lang));
    Button2->setText(wording::cancel(m_lang));
    Label3->setText(wording::quantityFor(m_lang, dish));
    // A refusal left from the previous dish would otherwise show before anything is typed.
    Label2->clear();
}

void Tcant::showEvent(QShowEvent *event)
{
    WorkForm::showEvent(event);
    // Any error from FormShow goes through the platform's dialogs instead of escaping the show
    // event.
    runGuarded(m_platform.dialogs, this, [this] { FormShow(); });
}

void Tcant::FormShow()
{
    Edit1->setFocus();
}

bool Tcant::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == Edit1)
                Edit2->setFocus();
            // Both fields swallow Enter; without this the key would reach the dialog and could
            // close it.
            return true; // Enter in the remark does nothing
        }
    }
    return WorkForm::eventFilter(watched, event);
}

void Tcant::Button1Click()
{
    // The text is only checked here; the context receives the text as typed, not the parsed value,
    // so the reader of lineQuantity parses it again.
    if (!order::parseQuantity(Edit1->text())) {
        Label2->setText(wording::badQuantity(m_lang));
        Edit1->setFocus();
        // Selecting the bad text lets the next keystroke replace it whole while the remark stays
        // as typed.
        Edit1->selectAll();
        return;
    }
    Label2->clear();
    m_ctx.lineQuantity = Edit1->text();
    m_ctx.lineRemark = Edit2->text();
    accept();
}

void Tcant::Button2Click()
{
    // The same defaults Torder writes before showing the dialog, so a cancelled dish leaves the
    // context as a fresh one.
    m_ctx.lineQuantity = QStringLiteral("1");
    m_ctx.lineRemark.clear();
    reject();
}
