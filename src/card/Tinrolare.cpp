/*
 * Lets a user pick a holder by first letter and then by name. The pick either binds the presented
 * card to that holder or, in enrollMode 3, hands the holder's login and password back through the
 * login context. FormShow opens the connection and fills the letter tiles, openNames fills the
 * name tiles for one letter, and a name click ends the dialog. done runs FormClose on every close,
 * which clears both lists and grids and closes the connection, so each showing starts afresh.
 */
#include "card/Tinrolare.h"

#include "card/CardSql.h"
#include "ui/Style.h"
#include "ui/TileGrid.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlRecord>

namespace {

const QColor kPurple(128, 0, 128);
const QColor kNavy(0, 0, 128);

} // namespace

Tinrolare::Tinrolare(LoginContext &context, const Settings &settings, const Platform &platform, QWidget *parent)
    : WorkForm(QStringLiteral("inrolare"), QStringLiteral("inrolare"), parent)
    , m_ctx(context)
    , m_platform(platform)
    , m_db(std::make_unique<OrderConnection>(QStringLiteral("inrolare.MyConnection1"), settings.orderDb))
{
    buildLayout();
}

Tinrolare::~Tinrolare() = default;

void Tinrolare::buildLayout()
{
    setBackground(QColor(0, 128, 0));
    setFixedSize(1000, 680);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 6, 200, 20);

    Label2 = new QLabel(QStringLiteral("ALEGETI  CU ATENTIE NUMELE DVS CORECT !!!   (AVETI 1 INCERCARE !)"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(8, 30, 984, 44);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setAutoFillBackground(true);
    {
        QFont f = Label2->font();
        f.setPixelSize(24);
        f.setBold(true);
        Label2->setFont(f);
        style::setFill(Label2, QColor(0, 128, 128));
        style::setInk(Label2, QColor(0, 255, 0));
    }

    DBCtrlGrid1 = new TileGrid(2, 11, QSize(64, 48), this);
    DBCtrlGrid1->setObjectName(QStringLiteral("DBCtrlGrid1"));
    DBCtrlGrid1->move(8, 84);
    TileStyle letters = DBCtrlGrid1->tileStyle();
    letters.nameFont.setPixelSize(30);
    letters.name = kPurple;
    letters.nameAlignment = Qt::AlignCenter;
    letters.current = QColor(255, 200, 0);
    DBCtrlGrid1->setTileStyle(letters);

    DBCtrlGrid6 = new TileGrid(4, 10, QSize(200, 52), this);
    DBCtrlGrid6->setObjectName(QStringLiteral("DBCtrlGrid6"));
    // The name grid sits 12 px to the right of the letter grid, whatever width the letter tiles
    // give it.
    DBCtrlGrid6->move(8 + DBCtrlGrid1->width() + 12, 84);
    TileStyle names = DBCtrlGrid6->tileStyle();
    names.nameFont.setPixelSize(16);
    names.name = kNavy;
    names.current = QColor(255, 200, 0);
    DBCtrlGrid6->setTileStyle(names);

    Button1 = new QPushButton(QStringLiteral("Renunt"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Anchored 8 px from the bottom-right corner of the 1000 by 680 form: 1000 - 8 - 160 = 832 and
    // 680 - 8 - 56 = 616.
    Button1->setGeometry(width() - 8 - 160, height() - 8 - 56, 160, 56);
    Button1->setAutoDefault(false);

    connectGuarded(DBCtrlGrid1, &TileGrid::tileClicked, this, m_platform.dialogs, &Tinrolare::DBCtrlGrid1Click);
    connectGuarded(DBCtrlGrid6, &TileGrid::tileClicked, this, m_platform.dialogs, &Tinrolare::DBCtrlGrid6Click);
    connectGuarded(Button1, &QPushButton::clicked, this, m_platform.dialogs, &Tinrolare::Button1Click);
}

void Tinrolare::FormCreate()
{
    // The connection keeps the order database of the settings; it is opened when the form is shown.
}

void Tinrolare::setCardCode(const QString &code)
{
    // The label keeps the code that a name click later writes to cod2.
    Label1->setText(code);
}

void Tinrolare::FormShow()
{
    // Opened on every showing, because FormClose closes it each time the dialog ends.
    m_db->open();
    m_letters.clear();
    QList<Tile> tiles;
    // Every enrollMode other than 3, below or above, uses the enrollment queries that list all
    // names.
    const bool chooser = m_ctx.enrollMode == 3;
    // The card code belongs to enrolling; the chooser has no card to show.
    Label1->setVisible(!chooser);
    for (const QSqlRecord &r : m_db->select(chooser ? sql::chooserLetters : sql::enrollLetters)) {
        m_letters.append(r.value(0).toString());
        // m_letters keeps the letters in tile order, so a tile index maps straight to its letter.
        tiles.append({m_letters.last(), {}, {}});
    }
    DBCtrlGrid1->setTiles(tiles);
    // With no letters, openNames skips the query and the name grid is emptied.
    openNames(m_letters.isEmpty() ? QString() : m_letters.first());
}

void Tinrolare::openNames(const QString &letter)
{
    m_names.clear();
    QList<Tile> tiles;
    if (!m_letters.isEmpty()) {
        const QString &names = m_ctx.enrollMode == 3 ? sql::chooserNames : sql::enrollNames;
        for (const QSqlRecord &r : m_db->select(names, {{"ss", letter}})) {
            NameRow n;
            n.nume = r.value(0).toString();
            n.rowId = r.value(1).toInt();
            n.cod2 = r.value(2).toString();
            n.codcard = r.value(3).toString();
            n.snume = r.value(4).toString();
            n.spass = r.value(5).toString();
            m_names.append(n);
            tiles.append({n.nume, {}, {}});
        }
    }
    DBCtrlGrid6->setTiles(tiles);
}

void Tinrolare::DBCtrlGrid1Click(int index)
{
    if (index < 0 || index >= m_letters.size())
        return;
    DBCtrlGrid1->setCurrentIndex(index);
    openNames(m_letters.at(index));
}

// True means go on. An empty code needs no question; otherwise Cancel on the warning keeps the
// enrollment and OK gives it up.
bool Tinrolare::confirmOldCard(const QString &oldCode)
{
    if (oldCode.isEmpty())
        return true;
    // OK means giving up the enrollment.
    return m_platform.dialogs->warning(this, QStringLiteral("Cardul vechi ") + oldCode + QStringLiteral(" ?? Renuntam??"))
        == Answer::Cancel;
}

void Tinrolare::DBCtrlGrid6Click(int index)
{
    if (index < 0 || index >= m_names.size())
        return;
    DBCtrlGrid6->setCurrentIndex(index);
    const NameRow row = m_names.at(index);
    // Modes below 3 bind the card. Any answer other than Ok to the owner question closes the form
    // without writing anything.
    if (m_ctx.enrollMode < 3) {
        const Answer owner =
            m_platform.dialogs->warning(this, QStringLiteral("Cardul apartine ") + row.nume + QStringLiteral(" ??"));
        if (owner == Answer::Ok) {
            // cod2 is asked about first, then codcard, and each non-empty code gets its own
            // question.
            if (!confirmOldCard(row.cod2) || !confirmOldCard(row.codcard))
                return; // given up: the names stay up for another choice
            m_db->exec(sql::astai, {{"cc", Label1->text()}, {"rid", row.rowId}});
        }
    } else if (m_ctx.enrollMode == 3) {
        m_ctx.pickedUser = row.snume;
        m_ctx.pickedPassword = row.spass;
    }
    // Modes above 3 only close the form.
    accept();
}

void Tinrolare::Button1Click()
{
    reject();
}

void Tinrolare::FormClose()
{
    m_letters.clear();
    m_names.clear();
    DBCtrlGrid1->setTiles({});
    DBCtrlGrid6->setTiles({});
    m_db->close();
}

void Tinrolare::done(int result)
{
    // Every way of closing the form ends here.
    FormClose();
    WorkForm::done(result);
}

void Tinrolare::showEvent(QShowEvent *event)
{
    WorkForm::showEvent(event);
    // The base show runs first, then FormShow inside runGuarded, so a database error shows the
    // error box instead of leaving the handler.
    runGuarded(m_platform.dialogs, this, [this] { FormShow(); });
}
