/*
 * Card holder administration form: a grid of holders filtered by name and card code, with buttons
 * to add, change and block, and an entry panel laid over the grid for adding and changing. Showing
 * the form opens the order connection and fills the list; each filter keystroke rereads it. Add
 * and Change open the panel and record the mode in m_editMode, Change also keeping the chosen row
 * in m_editRowId and m_loaded; the panel's save button then checks that the card code and login
 * are free, writes, hides the panel and rereads. done runs FormClose, which empties the list and
 * closes the connection.
 */
#include "holders/Thr.h"

#include "context/AppError.h"
#include "data/HolderLookup.h"
#include "holders/HolderListModel.h"
#include "holders/HolderSql.h"
#include "ui/Style.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Panel modes held in m_editMode: add, change, block; Button5Click inserts only for kAdd and
// updates only for kChange.
const QString kAdd = QStringLiteral("A");
const QString kChange = QStringLiteral("M");
const QString kBlock = QStringLiteral("Z");
// Language codes stored in limba and carried as the item data of the language box.
const QString kRomanian = QStringLiteral("RO");
const QString kEnglish = QStringLiteral("EN");

// Column widths of the holder table, and the prefix blocking puts in front.
constexpr int kNameColumn = 120;
constexpr int kCodeColumn = 64;
constexpr int kBlockPrefix = 2;

} // namespace

// The connection is built on the order database of the settings but stays closed until
// FormActivate; the model is parented to the form.
Thr::Thr(LoginContext &, const Settings &settings, const Platform &platform, QWidget *parent)
    : WorkForm(QStringLiteral("hr"), QStringLiteral("Carduri"), parent)
    , m_platform(platform)
    , m_db(std::make_unique<OrderConnection>(QStringLiteral("hr.MyConnection1"), settings.orderDb))
    , m_list(new HolderListModel(this))
{
    buildLayout();
}

Thr::~Thr() = default;

void Thr::buildLayout()
{
    setBackground(QColor(0, 0, 255));
    setSizeGripEnabled(true);
    resize(1100, 640);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_list);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setAlternatingRowColors(false);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->setDefaultSectionSize(24);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Starting widths in Column order; name and e-mail are then switched to fit their contents.
    const int widths[] = {240, 120, 70, 120, 90, 200, 120};
    for (int c = 0; c < HolderListModel::ColumnCount; ++c)
        DBGrid1->setColumnWidth(c, widths[c]);
    // Whole names and whole e-mail addresses; the list scrolls sideways pixel by pixel when they
    // make it wider than the form.
    DBGrid1->horizontalHeader()->setSectionResizeMode(HolderListModel::Nume, QHeaderView::ResizeToContents);
    DBGrid1->horizontalHeader()->setSectionResizeMode(HolderListModel::Email, QHeaderView::ResizeToContents);
    DBGrid1->horizontalHeader()->setStretchLastSection(false);
    DBGrid1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    DBGrid1->setTextElideMode(Qt::ElideRight);

    Label7 = new QLabel(QStringLiteral("Nume"), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    style::setInk(Label7, Qt::white);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label8 = new QLabel(QStringLiteral("CodCard"), this);
    Label8->setObjectName(QStringLiteral("Label8"));
    style::setInk(Label8, Qt::white);
    Edit8 = new QLineEdit(this);
    Edit8->setObjectName(QStringLiteral("Edit8"));

    // Buttons are not auto-default, so Enter typed in a filter or entry edit does not press one of
    // them.
    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setMinimumSize(120, 44);
        b->setAutoDefault(false);
        return b;
    };
    Button1 = button("Button1", QStringLiteral("Adaug"));
    Button2 = button("Button2", QStringLiteral("Modific"));
    Button3 = button("Button3", QStringLiteral("Blochez"));
    Button4 = button("Button4", QStringLiteral("Exit"));

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    buttons->addStretch(1);
    buttons->addWidget(Button4);

    auto *filters = new QHBoxLayout;
    filters->addWidget(Label7);
    filters->addWidget(Edit1, 2);
    filters->addSpacing(24);
    filters->addWidget(Label8);
    filters->addWidget(Edit8, 1);

    auto *grid = new QGridLayout(this);
    grid->addWidget(DBGrid1, 0, 0);
    grid->addLayout(buttons, 0, 1);
    grid->addLayout(filters, 1, 0);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(0, 1);

    // The panel must exist before the connections below, which use Button5, Button6 and CheckBox1.
    buildPanel();

    // Both filter edits rerun the holder query on every change of their text.
    connectGuarded(Edit1, &QLineEdit::textChanged, this, m_platform.dialogs, &Thr::Edit1Change);
    connectGuarded(Edit8, &QLineEdit::textChanged, this, m_platform.dialogs, &Thr::Edit1Change);
    connectGuarded(Button1, &QPushButton::clicked, this, m_platform.dialogs, &Thr::Button1Click);
    connectGuarded(Button2, &QPushButton::clicked, this, m_platform.dialogs, &Thr::Button2Click);
    connectGuarded(Button3, &QPushButton::clicked, this, m_platform.dialogs, &Thr::Button3Click);
    connectGuarded(Button4, &QPushButton::clicked, this, m_platform.dialogs, &Thr::Button4Click);
    connectGuarded(Button5, &QPushButton::clicked, this, m_platform.dialogs, &Thr::Button5Click);
    connectGuarded(Button6, &QPushButton::clicked, this, m_platform.dialogs, &Thr::Button6Click);
    connectGuarded(CheckBox1, &QCheckBox::toggled, this, m_platform.dialogs, &Thr::CheckBox1Click);
}

// The entry panel lies over the grid, outside the form's layout.
void Thr::buildPanel()
{
    // Fixed size and place, not in a layout, so it covers the top left of the grid; showPanel
    // raises it above the table.
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    style::setFill(GroupBox1, QColor(0, 128, 128));
    GroupBox1->setGeometry(8, 8, 560, 470);

    auto *form = new QGridLayout(GroupBox1);
    const auto field = [&](QLabel *&label, const char *labelName, const QString &caption, QLineEdit *&edit,
                           const char *editName, int row) {
        label = new QLabel(caption, GroupBox1);
        label->setObjectName(QLatin1String(labelName));
        style::setInk(label, Qt::white);
        edit = new QLineEdit(GroupBox1);
        edit->setObjectName(QLatin1String(editName));
        form->addWidget(label, row, 0);
        form->addWidget(edit, row, 1);
    };
    field(Label1, "Label1", QStringLiteral("Nume"), Edit2, "Edit2", 0);
    field(Label2, "Label2", QStringLiteral("CodCard"), Edit3, "Edit3", 1);
    field(Label3, "Label3", QStringLiteral("Marca"), Edit4, "Edit4", 2);
    field(Label4, "Label4", QStringLiteral("Email"), Edit5, "Edit5", 3);
    field(Label5, "Label5", QStringLiteral("Mobile - user"), Edit6, "Edit6", 4);
    field(Label6, "Label6", QStringLiteral("Mobile - password"), Edit7, "Edit7", 5);
    // Hidden until CheckBox1 (arata) is ticked.
    Edit7->setEchoMode(QLineEdit::Password);
    // Blocking puts "ZZ" in front of the name, the card code, the login and the password: it must fit.
    Edit2->setMaxLength(kNameColumn - kBlockPrefix);
    // 118 characters (120 - 2) for the name, 62 (64 - 2) for card code, login and password.
    for (QLineEdit *e : {Edit3, Edit6, Edit7})
        e->setMaxLength(kCodeColumn - kBlockPrefix);
    Edit4->setMaxLength(32);
    Edit5->setMaxLength(160);
    style::keepWholeCharacters({Edit2, Edit3, Edit4, Edit5, Edit6, Edit7});
    CheckBox1 = new QCheckBox(QStringLiteral("arata"), GroupBox1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    style::setInk(CheckBox1, Qt::white);
    form->addWidget(CheckBox1, 5, 2);

    Label9 = new QLabel(QStringLiteral("Firma"), GroupBox1);
    Label9->setObjectName(QStringLiteral("Label9"));
    style::setInk(Label9, Qt::white);
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // A company typed here is not added to the list; the list is reread from the database after
    // each save.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->lineEdit()->setMaxLength(120);
    form->addWidget(Label9, 6, 0);
    form->addWidget(ComboBox1, 6, 1);
    Label10 = new QLabel(QStringLiteral("Limba"), GroupBox1);
    Label10->setObjectName(QStringLiteral("Label10"));
    style::setInk(Label10, Qt::white);
    ComboBox2 = new QComboBox(GroupBox1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // The item data is the stored code, read back by languageValue; index 1 is English, which
    // Button2Click relies on.
    ComboBox2->addItem(QStringLiteral("Romana"), kRomanian);
    ComboBox2->addItem(QStringLiteral("English"), kEnglish);
    form->addWidget(Label10, 7, 0);
    form->addWidget(ComboBox2, 7, 1);
    CheckBox2 = new QCheckBox(QStringLiteral("Subventie"), GroupBox1);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    // Checked when the panel is built; Button2Click sets it from the holder.
    CheckBox2->setChecked(true);
    style::setInk(CheckBox2, Qt::white);
    form->addWidget(CheckBox2, 8, 1);
    CheckBox3 = new QCheckBox(QStringLiteral("Alege cantitatea si observatia la fiecare fel"), GroupBox1);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    style::setInk(CheckBox3, Qt::white);
    form->addWidget(CheckBox3, 9, 1, 1, 2);

    Button5 = new QPushButton(QStringLiteral("Adauga"), GroupBox1);
    Button5->setObjectName(QStringLiteral("Button5"));
    Button5->setMinimumHeight(44);
    Button5->setAutoDefault(false);
    Button6 = new QPushButton(QStringLiteral("Exit"), GroupBox1);
    Button6->setObjectName(QStringLiteral("Button6"));
    Button6->setMinimumHeight(44);
    Button6->setAutoDefault(false);
    form->addWidget(Button5, 10, 1);
    form->addWidget(Button6, 10, 2);
    form->setColumnStretch(1, 1);
    GroupBox1->hide();
}

void Thr::FormCreate()
{
    // The connection keeps the order database of the settings; it is opened on activation.
}

void Thr::FormActivate()
{
    // The connection opens first, since both readers below query it; this runs on every showing of
    // the form.
    m_db->open();
    loadCompanies();
    reload();
    // Puts the panel back at its starting place over the grid.
    GroupBox1->move(8, 8);
    // A panel without its mode could not save: the form opens with the list.
    hidePanel();
    m_editMode.clear();
    Edit1->setFocus();
}

void Thr::FormClose()
{
    // The rows are dropped before the connection closes, so the grid shows nothing from a closed
    // database.
    m_list->setRows({});
    m_db->close();
}

void Thr::reload(qint32 prefer)
{
    // The current holder is read before setRows, whose model reset clears the grid's current
    // index.
    const int row = currentRow();
    // PREFER wins when non-zero (a holder just added); otherwise the holder under the cursor; with
    // neither, 0.
    const qint32 keep = prefer != 0 ? prefer : row >= 0 ? m_list->holders().at(row).rowId : 0;
    m_list->setRows(holderlist::read(*m_db, Edit1->text(), Edit8->text()));
    // The holder just worked on stays current when the list still shows it.
    int current = m_list->rowOf(keep);
    // A holder no longer matching the filters gives -1, and the first row takes the cursor.
    if (current < 0 && m_list->rowCount() > 0)
        current = 0;
    // The current cell is the name: making it visible brings the list back to the names' first letters.
    if (current >= 0)
        DBGrid1->setCurrentIndex(m_list->index(current, 0));
}

void Thr::loadCompanies()
{
    // clear() would also empty the editable text, so what is typed is kept and put back.
    const QString typed = ComboBox1->currentText();
    QStringList companies;
    for (const QSqlRecord &row : m_db->select(sql::holderCompanies))
        companies << row.value(0).toString();
    ComboBox1->clear();
    ComboBox1->addItems(companies);
    ComboBox1->setEditText(typed);
}

QString Thr::languageValue() const
{
    const QString chosen = ComboBox2->currentData().toString();
    // In change mode, a stored value that still means the same English or not-English choice is
    // written back unchanged: a loaded empty limba with Romana chosen gives empty, not RO.
    if (m_editMode == kChange && (m_loaded.limba == kEnglish) == (chosen == kEnglish))
        return m_loaded.limba;
    return chosen;
}

QString Thr::subsidyValue() const
{
    const bool subsidised = CheckBox2->isChecked();
    // Same rule for the subsidy: the stored text survives when its flag, as holders::subsidyFlag
    // reads it, still matches the box; otherwise the new text is da or nu.
    if (m_editMode == kChange && (holders::subsidyFlag(m_loaded.subventie) == QLatin1String("D")) == subsidised)
        return m_loaded.subventie;
    return subsidised ? QStringLiteral("da") : QStringLiteral("nu");
}

QString Thr::quantityValue() const
{
    const bool asks = CheckBox3->isChecked();
    // Same rule for the quantity choice, with D and N.
    if (m_editMode == kChange && (m_loaded.cardmcant == QLatin1String("D")) == asks)
        return m_loaded.cardmcant;
    return asks ? QStringLiteral("D") : QStringLiteral("N");
}

int Thr::currentRow() const
{
    const QModelIndex index = DBGrid1->currentIndex();
    // -1 when the grid has no current index, which callers turn into an empty HolderListRow.
    return index.isValid() && index.row() < m_list->rowCount() ? index.row() : -1;
}

void Thr::Edit1Change()
{
    reload();
}

void Thr::showPanel(const QString &mode)
{
    m_editMode = mode;
    // The panel's button says what saving will do.
    Button5->setText(mode == kChange ? QStringLiteral("Modifica") : QStringLiteral("Adauga"));
    // Every opening starts with the password masked.
    CheckBox1->setChecked(false);
    GroupBox1->show();
    GroupBox1->raise();
    Edit2->setFocus();
}

void Thr::hidePanel()
{
    CheckBox1->setChecked(false);
    GroupBox1->hide();
}

void Thr::Button1Click()
{
    showPanel(kAdd);
}

void Thr::Button2Click()
{
    // With no current row the panel opens on an empty holder with row id 0.
    const int row = currentRow();
    const HolderListRow h = row >= 0 ? m_list->holders().at(row) : HolderListRow();
    m_editRowId = h.rowId;
    Edit2->setText(h.nume);
    Edit3->setText(h.cod2);
    Edit4->setText(h.marca);
    Edit5->setText(h.email);
    Edit6->setText(h.snume);
    Edit7->setText(h.spass);
    ComboBox1->setEditText(h.firma);
    ComboBox2->setCurrentIndex(h.limba == kEnglish ? 1 : 0);
    CheckBox2->setChecked(holders::subsidyFlag(h.subventie) == QLatin1String("D"));
    CheckBox3->setChecked(h.cardmcant == QLatin1String("D"));
    // Kept for languageValue, subsidyValue and quantityValue, which compare the boxes with these
    // stored values at save time.
    m_loaded = h;
    showPanel(kChange);
}

void Thr::Button3Click()
{
    // The mode is set to block even when the warning is not confirmed.
    m_editMode = kBlock;
    const int row = currentRow();
    const HolderListRow h = row >= 0 ? m_list->holders().at(row) : HolderListRow();
    m_editRowId = h.rowId;
    // Nothing is written unless the operator confirms with Ok.
    if (m_platform.dialogs->warning(this, QStringLiteral("Blocam cardul ") + h.nume) == Answer::Ok) {
        try {
            // One statement: it changes every column or none.
            m_db->exec(sql::holderBlock, {{"rid", m_editRowId}});
        } catch (const AppError &e) {
            // Rethrown with a note that the card still works; hidePanel and reload below are then
            // skipped.
            throw AppError(QStringLiteral("Cardul NU a fost blocat: cardul si parola merg in continuare.\n") + e.text());
        }
    }
    hidePanel();
    reload();
}

void Thr::Button4Click()
{
    accept();
}

// Saving: card code check, login check, then insert or update by mode, then the panel hides and
// the companies and the list are reread.
void Thr::Button5Click()
{
    const QString code = Edit3->text();
    const qint32 self = m_editMode == kChange ? m_editRowId : 0;
    // An empty code is "no card yet", which many holders share: it is never a duplicate. A card code
    // or a login held by two holders would put one holder's orders on the other.
    if (!code.isEmpty()) {
        // Adding checks every holder with the code, deleted ones too, active first; changing
        // checks only other active holders, so the holder keeps its own code.
        const Rows taken = m_editMode == kAdd
            ? m_db->select(sql::holderDuplicate, {{"cc", code}})
            : m_db->select(sql::holderCodeTaken, {{"cc", code}, {"rid", self}});
        if (!taken.isEmpty()) {
            // Named, so that the operator knows whose card it is (a deleted holder's, maybe).
            const QSqlRecord &holder = taken.first();
            // Only the add query returns sters; the change query has none, so indexOf gives -1 and
            // the holder is not marked deleted.
            const int sters = holder.indexOf(QStringLiteral("sters"));
            const bool deleted = sters >= 0 && holder.value(sters).toString() != QLatin1String("N");
            // Column 0 is nume in both queries.
            m_platform.dialogs->warning(this, QStringLiteral("EXISTA Cod Card !!! Il are: %1%2")
                                                  .arg(holder.value(0).toString(),
                                                       deleted ? QStringLiteral(" (sters)") : QString()));
            return;
        }
    }
    // A non-empty login must not belong to another active holder; in change mode the holder being
    // edited is excluded by row_id.
    if (!Edit6->text().isEmpty()
        && !m_db->select(sql::holderLoginTaken, {{"sn", Edit6->text()}, {"rid", self}}).isEmpty()) {
        m_platform.dialogs->warning(this, QStringLiteral("EXISTA User !!! Alt card activ are acest user."));
        return;
    }
    // Stays 0 when changing, so reload keeps the holder under the cursor.
    qint32 added = 0;
    // Trimmed so spaces around a company do not make it a separate entry in the company list.
    const QString firma = ComboBox1->currentText().trimmed();
    if (m_editMode == kAdd) {
        m_db->exec(sql::holderAdd, {{"nume", Edit2->text()}, {"cod2", code}, {"marca", Edit4->text()},
                                    {"email", Edit5->text()}, {"snume", Edit6->text()}, {"spass", Edit7->text()},
                                    {"firma", firma}, {"limba", languageValue()}, {"subventie", subsidyValue()},
                                    {"cardmcant", quantityValue()}});
        // The new row's id, so reload can make the new holder current.
        added = qint32(m_db->lastInsertId());
    } else if (m_editMode == kChange) {
        m_db->exec(sql::holderChange, {{"nume", Edit2->text()}, {"cod2", code}, {"marca", Edit4->text()},
                                       {"email", Edit5->text()}, {"snume", Edit6->text()}, {"spass", Edit7->text()},
                                       {"firma", firma}, {"limba", languageValue()}, {"subventie", subsidyValue()},
                                       {"cardmcant", quantityValue()}, {"rid", m_editRowId}});
    }
    hidePanel();
    // Reread so a newly typed company is offered next time.
    loadCompanies();
    reload(added);
}

void Thr::Button6Click()
{
    hidePanel();
}

void Thr::CheckBox1Click()
{
    Edit7->setEchoMode(CheckBox1->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

// accept from Button4 ends here too, so FormClose runs before the base class closes the dialog.
void Thr::done(int result)
{
    // Every way of closing the form ends here.
    FormClose();
    WorkForm::done(result);
}

void Thr::showEvent(QShowEvent *event)
{
    WorkForm::showEvent(event);
    // Activation runs after the base handling and on every show, not only the first.
    runGuarded(m_platform.dialogs, this, [this] { FormActivate(); });
}
