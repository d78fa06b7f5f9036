/*
 * Builds the window and passes work between its controls and the TGroundwell member. Clicks go in
 * as ConnectDatabase, ShowTableCounts and RunInitialisation; results come back through the
 * overridden view methods, which fill the labels, the table list and the protocol. The protocol's
 * lines live in m_protocolLines and the view holds a pointer to that list, so a change to the list
 * is followed by LinesChanged. m_running, set by runningChanged, keeps the window open until a run
 * has ended.
 */
#include "TfMain.h"

#include "foundation/controls/RWindowPlace.h"
#include "foundation/messagedialog/RHandleException.h"
#include "foundation/message/RMessage.h"
#include "foundation/wizard/ProtocolView.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// A const at namespace scope is normally private to its source file; the extern declaration in
// TfMain.h gives this one external linkage.
const QString GroundwellTitle = QStringLiteral("Groundwell 1.1 - Инициализация БД Vortelin");

namespace {

// Stands in for the version or its date while there is no connection or the value is empty.
const QString kNone = QStringLiteral("<нет>");

// The default chooser. Cancelling gives an empty string, which sbtnBrowseClick takes as "keep the
// name already entered".
QString chooseDatabaseFile(QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Файлы баз данных SQLite (*.db)"));
    dialog.setDefaultSuffix(QStringLiteral("db"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QLabel* boldLabel(const QString& name)
{
    auto* label = new QLabel(kNone);
    label->setObjectName(name);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace

namespace groundwell {

// CustomizeWindowHint drops the default decorations, leaving a title and a close button, without
// minimise or maximise. m_groundwell receives this before the body has created the controls, so
// the view methods must not be called until the constructor has finished.
TfMain::TfMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_groundwell(this), m_chooser(chooseDatabaseFile)
{
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(GroundwellTitle);
    SetMessageApplicationTitle(GroundwellTitle); // the boxes carry the program's title
    setMinimumSize(700, 600);

    auto* root = new QVBoxLayout(this);
    // No side margins here, so that the title strip reaches the window's edges; the body layout
    // below brings its own.
    root->setContentsMargins(0, 0, 0, 8);
    root->addWidget(makeTitleStrip());

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    root->addLayout(body, 1);
    body->addWidget(makeDatabaseGroup());

    auto* gbxTables = new QGroupBox(QStringLiteral("Информация по таблицам БД"));
    gbxTables->setObjectName(QStringLiteral("gbxTables"));
    auto* tablesLayout = new QVBoxLayout(gbxTables);
    lbxTables = new QListWidget;
    lbxTables->setObjectName(QStringLiteral("lbxTables"));
    lbxTables->setMaximumHeight(170); // the protocol takes what the window grows
    tablesLayout->addWidget(lbxTables);
    body->addWidget(gbxTables);

    auto* lbProtocol = new QLabel(QStringLiteral("Протокол инициализации БД"));
    lbProtocol->setObjectName(QStringLiteral("lbProtocol"));
    body->addWidget(lbProtocol);
    mProtocol = new TProtocolView;
    mProtocol->setObjectName(QStringLiteral("mProtocol"));
    mProtocol->SetLines(&m_protocolLines);
    body->addWidget(mProtocol, 1);

    auto* buttons = new QHBoxLayout;
    btnGroundwell = new QPushButton(QStringLiteral("Инициализировать БД"));
    btnGroundwell->setObjectName(QStringLiteral("btnGroundwell"));
    btnClose = new QPushButton(QStringLiteral("Выход"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnGroundwell);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    body->addLayout(buttons);

    connect(btnGroundwell, &QPushButton::clicked, this, &TfMain::btnGroundwellClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    // The size, 700 by 600, is set first so that the centring works with it.
    resize(minimumSize());
    CentreOnScreen(this);
}

// Members are destroyed after this body but before QWidget deletes the child controls, so
// mProtocol outlives m_protocolLines. Taking the pointer back keeps the view from pointing at a
// destroyed list.
TfMain::~TfMain() { mProtocol->SetLines(nullptr); }

QWidget* TfMain::makeTitleStrip()
{
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("plTitle"));
    // A plain child widget does not paint its own Window colour by default; without this the white
    // set below would not show.
    strip->setAutoFillBackground(true);
    QPalette pal = strip->palette();
    pal.setColor(QPalette::Window, Qt::white);
    strip->setPalette(pal);

    auto* layout = new QHBoxLayout(strip);
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("imgProgram"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(48, 48));
    layout->addWidget(picture);

    auto* title = new QLabel(QStringLiteral(" Groundwell 1.1\n Инициализация БД Vortelin"));
    title->setObjectName(QStringLiteral("lbTitle"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(13);
    f.setBold(true);
    title->setFont(f);
    QPalette tp = title->palette();
    tp.setColor(QPalette::WindowText, Qt::gray);
    title->setPalette(tp);
    layout->addWidget(title, 1);
    return strip;
}

QGroupBox* TfMain::makeDatabaseGroup()
{
    gbxDatabase = new QGroupBox(QStringLiteral("База данных"));
    gbxDatabase->setObjectName(QStringLiteral("gbxDatabase"));
    auto* grid = new QGridLayout(gbxDatabase);

    grid->addWidget(new QLabel(QStringLiteral("База данных")), 0, 0);
    edtDBFileName = new QLineEdit;
    edtDBFileName->setObjectName(QStringLiteral("edtDBFileName"));
    grid->addWidget(edtDBFileName, 0, 1, 1, 3);
    sbtnBrowse = new QToolButton;
    sbtnBrowse->setObjectName(QStringLiteral("sbtnBrowse"));
    sbtnBrowse->setText(QStringLiteral("..."));
    grid->addWidget(sbtnBrowse, 0, 4);

    grid->addWidget(new QLabel(QStringLiteral("Пароль")), 1, 0);
    edtDBPassword = new QLineEdit;
    edtDBPassword->setObjectName(QStringLiteral("edtDBPassword"));
    edtDBPassword->setEchoMode(QLineEdit::Password);
    grid->addWidget(edtDBPassword, 1, 1);
    sbtnConnect = new QToolButton;
    sbtnConnect->setObjectName(QStringLiteral("sbtnConnect"));
    sbtnConnect->setText(QStringLiteral("Подключить"));
    sbtnConnect->setToolTip(QStringLiteral("Подключиться к базе данных"));
    grid->addWidget(sbtnConnect, 1, 2);

    grid->addWidget(new QLabel(QStringLiteral("Версия базы данных:")), 2, 0);
    lbVersion = boldLabel(QStringLiteral("lbVersion"));
    grid->addWidget(lbVersion, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Дата версии:")), 2, 2);
    lbVersionDate = boldLabel(QStringLiteral("lbVersionDate"));
    grid->addWidget(lbVersionDate, 2, 3);
    // Columns 1 and 3, which hold the fields and the version values, share the spare width
    // equally; captions and buttons keep their natural size.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    connect(sbtnBrowse, &QToolButton::clicked, this, &TfMain::sbtnBrowseClick);
    connect(sbtnConnect, &QToolButton::clicked, this, &TfMain::sbtnConnectClick);
    return gbxDatabase;
}

// An empty function is allowed: sbtnBrowseClick tests it before the call and then does nothing.
void TfMain::SetFileChooser(std::function<QString(QWidget*)> chooser) { m_chooser = std::move(chooser); }

void TfMain::sbtnBrowseClick()
{
    const QString file = m_chooser ? m_chooser(this) : QString();
    // A cancelled choice or a file that does not exist leaves the entered name untouched.
    if (!file.isEmpty() && QFileInfo::exists(file))
        edtDBFileName->setText(QDir::toNativeSeparators(file));
}

void TfMain::sbtnConnectClick()
{
    // The counts read every table of the scheme; a database that lacks one must not end the program.
    try {
        // ShowTableCounts runs only when ConnectDatabase returned true, so a refused connection
        // leaves the table list as it was.
        if (m_groundwell.ConnectDatabase(edtDBFileName->text(), edtDBPassword->text()))
            m_groundwell.ShowTableCounts();
    } catch (...) {
        // Nothing is undone here: if the counts fail after a successful connection, the version
        // labels already filled by connectionChanged stay.
        THandleException().HandleException(this, std::current_exception());
    }
}

// The whole run happens inside this click: the call returns when the run has ended or was refused,
// and progress arrives meanwhile through the view methods.
void TfMain::btnGroundwellClick() { m_groundwell.RunInitialisation(); }

// Disabling the window does not stop close() from delivering a close event, so the running state
// has to be checked here as well.
void TfMain::closeEvent(QCloseEvent* event)
{
    // The run goes to its end; the window closes only after it.
    if (m_running)
        event->ignore();
    else
        event->accept();
}

void TfMain::protocolCleared()
{
    // The list changes first and the view is told afterwards, because the view reads this same
    // list through its pointer.
    m_protocolLines.clear();
    mProtocol->LinesChanged();
}

void TfMain::protocolLineAdded(const QString& line)
{
    m_protocolLines << line;
    mProtocol->LinesChanged();
    // The run occupies the GUI thread, so this is where the window gets to repaint while lines
    // arrive. Other waiting events are delivered too, and may re-enter this class in the middle of
    // a run; runningChanged(true) has to come before the first line to keep clicks from starting a
    // second one.
    QCoreApplication::processEvents();
}

void TfMain::runningChanged(bool running)
{
    m_running = running;
    if (!running)
        mProtocol->ShowPending();
    // Disabling the window would already block its children, but a child disabled by its own call
    // stays disabled when the window is enabled again. Each control switched off here therefore
    // has to be switched on here too.
    btnGroundwell->setEnabled(!running);
    btnClose->setEnabled(!running);
    lbxTables->setEnabled(!running);
    setEnabled(!running);
}

void TfMain::connectionChanged(bool connected)
{
    gbxDatabase->setTitle(connected ? QStringLiteral("База данных (подключена)") : QStringLiteral("База данных"));
    const QString version = m_groundwell.DatabaseVersion();
    const QString date = m_groundwell.DatabaseVersionDate();
    // Each value falls back by itself: connected with version "2.1" and an empty date, the labels
    // show "2.1" and kNone. Without a connection both show kNone, whatever the getters return.
    lbVersion->setText(connected && !version.isEmpty() ? version : kNone);
    lbVersionDate->setText(connected && !date.isEmpty() ? date : kNone);
}

void TfMain::tableCountsChanged(const QStringList& lines)
{
    // The lines replace the old ones, so a second report of 23 tables leaves 23 items, not 46.
    lbxTables->clear();
    lbxTables->addItems(lines);
}

void TfMain::fileNameFocusRequested() { edtDBFileName->setFocus(); }

} // namespace groundwell
