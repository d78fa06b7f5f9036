/*
 * Builds the main window and carries the start-up from construction through to the login. The
 * constructor loads the parameters and creates the widgets, menus and commands; the first showing
 * initialises the tables and the multi-record forms; the first activation, queued through the
 * event loop, connects to the database and opens the login. An accepted login wires the tables and
 * fills the tree, while a refused one closes the window. Menu items reach the other windows
 * through commands registered by name. The global Param is shared by all these stages: it gives
 * the layout on opening and takes it back on closing.
 */
#include "vortelin/main/TfMain.h"

#include "vortelin/main/MainLoginSource.h"
#include "vortelin/main/TreeImages.h"
#include "passwords/importwizard/PassImportWizard.h"
#include "shell/directory/Commands.h"
#include "shell/directory/Directory.h"
#include "shell/organisation/OrganisationDirectories.h"
#include "shell/employees/EmployeeDirectory.h"
#include "shell/generators/GeneratorDirectory.h"
#include "passwords/importschemes/ImportSchemeDirectory.h"
#include "shell/resources/ResourceDirectories.h"
#include "vortelin/service/ServiceWindows.h"
#include "vortelin/settings/TfParamCommon.h"
#include "shell/users/UserDirectory.h"
#include "passwords/encodetool/TfToolRecodePass.h"
#include "passwords/expiredtool/TfToolExpiredPass.h"
#include "shell/keys/KeyDirectories.h"
#include "passwords/exportwizard/TfPassExportMaster.h"
#include "passwords/generationwizard/TfPassGeneratorMaster.h"
#include "documents/templates/DocTemplateDirectory.h"
#include "documents/wizard/TfBuiltDocMaster.h"
#include "foundation/forms/EnsureForm.h"
#include "vortelin/login/TfUserLogin.h"
#include "vortelin/startup/TfFirst.h"

#include "data/constants/CodeTables.h"
#include "data/constants/Constants.h"
#include "shell/controltree/ControlTreeWidget.h"
#include "data/dm/DM.h"
#include "data/dm/DMPath.h"
#include "data/params/FormNames.h"
#include "data/params/ParamStorage.h"
#include "data/passgen/PassCharSets.h"
#include "foundation/core/RRandom.h"
#include "data/tables/uTableData.h"
#include "foundation/files/RUtils.h"
#include "foundation/forms/RFormControl.h"
#include "foundation/forms/RForms.h"
#include "foundation/forms/RMenus.h"
#include "foundation/forms/RSplitter.h"
#include "foundation/messagedialog/RHandleException.h"
#include "foundation/multiedit/RMultiEditRec.h"
#include "foundation/message/RMessage.h"
#include "platform/database/BusyWait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The database the program is connected to, or empty when it is not.
QString connectedTarget() { return DM && DM->IsConnected() ? DM->Connection()->target() : QString(); }
}

// Null until the constructor's last statement, so code run by the earlier start-up steps cannot
// reach a half-built window through it.
TfMain* fMain = nullptr;

namespace {

// Milliseconds. Starting the timer again before it expires begins the wait anew, so several quick
// starts end in one requery.
constexpr int EmployerRefreshInterval = 200;
// In pixels; it limits the splitter and also raises a smaller stored width in placeWindow.
constexpr int TreePanelMinWidth = 220;
constexpr int AccountTableMinHeight = 120;
constexpr int UserStatusMinWidth = 250;
// Looked for in the program's own directory; helpClick also shows this name when the file is not
// there.
const QString HelpFileName = QStringLiteral("Руководство пользователя.pdf");

// Drops the shortcut after the tab first, then every ampersand, so "&Open\tCtrl+O" becomes "Open"
// and can be compared with a bare caption.
QString plainCaption(const QAction* action)
{
    QString text = action->text();
    const int tab = text.indexOf(u'\t');
    if (tab >= 0)
        text.truncate(tab);
    return text.remove(u'&').trimmed();
}

// The wizards that write accounts, whichever record they were opened on, and the list windows,
// in which the rows the tables show may be changed or deleted.
bool changesMainTables(const QString& command)
{
    for (const char* wizard : {"PassGeneratorMaster", "BuiltDocMaster", "PassImportMaster"})
        if (command.startsWith(QLatin1String(wizard)))
            return true;
    // EmployerEdit counts and PassExportMaster does not. ConnectionEdit has the same ending but is
    // left out because its command rereads the employee table itself.
    return command.endsWith(QLatin1String("Edit")) && command != QLatin1String("ConnectionEdit");
}

} // namespace

// Catches everything, so the steps after a failed one still run: when the connection fails in
// firstActivate, the login still opens. Inside one step the statements after the throw are
// skipped, so work that must happen regardless needs a step of its own.
template <class F> void TfMain::step(F&& f)
{
    try {
        f();
    } catch (...) {
        THandleException().HandleException(this, std::current_exception());
    }
}

// The order matters: Param is loaded before placeWindow reads the stored layout from it, and
// buildLayout creates the panels that placeWindow then sizes. The tables get no views here; that
// waits for the first showing.
TfMain::TfMain() : m_loginSource(std::make_unique<TMainLoginSource>())
{
    setObjectName(QStringLiteral("fMain"));
    SetComponentTag(this, 1);
    setWindowTitle(ProgramName + QLatin1Char(' ') + ProgramVersion);

    StartupInfo(QStringLiteral("Параметры программы"));
    step([] { LoadParam(Param); });
    FormControl().SetFormNames(FormNames());
    FormControl().LoadFromRegistry(FormsKey);
    SetControlTreeImages(ControlTreeImage);

    buildLayout();
    buildMainMenu();
    buildTreeMenus();
    placeWindow();

    TimerRefreshEmployerTable.setSingleShot(true);
    TimerRefreshEmployerTable.setInterval(EmployerRefreshInterval);
    connect(&TimerRefreshEmployerTable, &QTimer::timeout, this, &TfMain::RequeryEmployerTable);
    vt::holdWhileStatementsWait(&TimerRefreshEmployerTable);
    fMain = this; // only once it is whole: the start-up steps above let other events run
}

// The order of the teardown matters: the forms go before the tables whose models they use, and the
// window's commands go while the window is still whole.
TfMain::~TfMain()
{
    // The kept forms hold copies of the table models and views that DoneTables frees.
    FreeForms();
    // These commands captured this window, so one left in the registry could be run on a destroyed
    // object. The list holds just the names registered through own in registerCommands.
    for (const QString& name : m_commands)
        Commands().Unregister(name);
    // The directories were given the address of m_dataSource, a member that ceases to exist with
    // this window.
    SetDirectoryDataSource(nullptr);
    // Wrapped in a step because an exception that leaves a destructor ends the program.
    step([] { DoneTables(); });
    FreeUserLoginForm();
    if (fMain == this)
        fMain = nullptr;
}

void TfMain::buildLayout()
{
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    plLeft = new QWidget(central);
    plLeft->setObjectName(QStringLiteral("plLeft"));
    auto* left = new QVBoxLayout(plLeft);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    plTreeType = new QWidget(plLeft);
    plTreeType->setObjectName(QStringLiteral("plTreeType"));
    auto* heading = new QHBoxLayout(plTreeType);
    heading->setContentsMargins(4, 2, 2, 2);
    // The longest data-type caption must fit beside the three buttons at the panel's least width.
    heading->setSpacing(0);
    lbControlTreeDataType = new QLabel(plTreeType);
    lbControlTreeDataType->setObjectName(QStringLiteral("lbControlTreeDataType"));
    QFont bold = lbControlTreeDataType->font();
    bold.setBold(true);
    lbControlTreeDataType->setFont(bold);
    auto makeButton = [this](const char* name, QStyle::StandardPixmap icon, const QString& hint) {
        auto* b = new QToolButton(plTreeType);
        b->setObjectName(QLatin1String(name));
        b->setAutoRaise(true);
        b->setIconSize(QSize(16, 16));
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(hint);
        return b;
    };
    sbtnControlTreeDataType = makeButton("sbtnControlTreeDataType", QStyle::SP_ArrowDown, QString());
    sbtnControlTreeFullCollapse =
        makeButton("sbtnControlTreeFullCollapse", QStyle::SP_TitleBarShadeButton, QStringLiteral("Свернуть дерево"));
    sbtnControlTreeFullExpand =
        makeButton("sbtnControlTreeFullExpand", QStyle::SP_TitleBarUnshadeButton, QStringLiteral("Развернуть дерево"));
    heading->addWidget(lbControlTreeDataType, 1);
    heading->addWidget(sbtnControlTreeDataType);
    heading->addWidget(sbtnControlTreeFullCollapse);
    heading->addWidget(sbtnControlTreeFullExpand);
    trvControlTree = new TControlTreeView(plLeft);
    // With this policy the view emits customContextMenuRequested instead of opening a menu itself;
    // the signal is connected to treeContextMenu below.
    trvControlTree->setContextMenuPolicy(Qt::CustomContextMenu);
    left->addWidget(plTreeType);
    left->addWidget(trvControlTree, 1);

    splControlTree = new TRSplitter(central);
    splControlTree->setObjectName(QStringLiteral("splControlTree"));
    splControlTree->Vertical = true;
    splControlTree->setFixedWidth(5);
    splControlTree->SetControl(plLeft, TreePanelMinWidth, 10000);

    plData = new QWidget(central);
    plData->setObjectName(QStringLiteral("plData"));
    // The tables' tool bars must not make the window wider than the share of the screen it is given.
    plData->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* data = new QVBoxLayout(plData);
    data->setContentsMargins(0, 0, 0, 0);
    splEmployerAccount = new QSplitter(Qt::Vertical, plData);
    splEmployerAccount->setObjectName(QStringLiteral("splEmployerAccount"));
    // Dragging the handle stops at a table's minimum height and cannot squeeze either table away.
    splEmployerAccount->setChildrenCollapsible(false);
    // Has to run before the next lines, which use frAccount and the splitter's two panes.
    buildTables();
    frAccount->setMinimumHeight(AccountTableMinHeight);
    // When the window grows or shrinks, the upper pane takes the difference and the account table
    // keeps the height the user gave it.
    splEmployerAccount->setStretchFactor(0, 1);
    splEmployerAccount->setStretchFactor(1, 0);
    data->addWidget(splEmployerAccount);

    row->addWidget(plLeft);
    row->addWidget(splControlTree);
    row->addWidget(plData, 1);
    setCentralWidget(central);

    lbUserStatus = new QLabel(this);
    lbUserStatus->setObjectName(QStringLiteral("lbUserStatus"));
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->addWidget(lbUserStatus);

    connect(sbtnControlTreeFullCollapse, &QToolButton::clicked, trvControlTree, &TControlTreeView::FullCollapse);
    connect(sbtnControlTreeFullExpand, &QToolButton::clicked, trvControlTree, &TControlTreeView::FullExpand);
    // The tree only emits requests; the window's own methods carry them out on the selected node.
    connect(trvControlTree, &TControlTreeView::NodeSelectionChanged, this, &TfMain::treeSelectionChanged);
    connect(trvControlTree, &QWidget::customContextMenuRequested, this, &TfMain::treeContextMenu);
    connect(trvControlTree, &TControlTreeView::EditRequested, this, &TfMain::EditNode);
    connect(trvControlTree, &TControlTreeView::CopyRequested, this, &TfMain::CopyNode);
    connect(trvControlTree, &TControlTreeView::DeleteRequested, this, &TfMain::DeleteNode);
    connect(trvControlTree, &TControlTreeView::AddRequested, this, &TfMain::AddNode);
}

// Restores the layout that closeEvent recorded. Any stored state other than 0 opens the window
// maximised, so both 1 and 2 do.
void TfMain::placeWindow()
{
    const TParamCommon& c = Param.Common;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a fixed area stands in, so the sizes below never come from a null
    // pointer.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    if (c.MainWindowState != 0) {
        setGeometry(area);
        setWindowState(Qt::WindowMaximized);
    } else {
        // Centres the window on 80 percent of the free area: 1920 by 1040 at the origin gives a
        // window of 1536 by 832 placed at 192, 104.
        setGeometry(area.left() + area.width() / 10, area.top() + area.height() / 10, area.width() * 8 / 10,
            area.height() * 8 / 10);
        setWindowState(Qt::WindowNoState);
    }
    plLeft->setFixedWidth(qMax(TreePanelMinWidth, c.MainControlTreeWidth));
    // The upper pane gets what the accounts leave: a height of 800 with 200 stored gives 600 and
    // 200. If the stored height exceeds the window, the upper size is held at 1 rather than going
    // to zero or below. The splitter adjusts both figures to its real height.
    splEmployerAccount->setSizes({qMax(1, height() - c.MainAccountTableHeight), c.MainAccountTableHeight});
    frAccount->setVisible(c.ViewAccountMainTable);
}

// Searches depth first in menu order and returns the first match, so of two equal captions the
// earlier one wins. The comparison is exact: a caption that ends in " ..." must be asked for with
// those dots. Null means nothing matched.
QAction* TfMain::FindAction(const QString& caption, const QWidget* menu) const
{
    const QList<QAction*> actions = menu ? menu->actions() : menuBar()->actions();
    for (QAction* a : actions) {
        if (!a->isSeparator() && plainCaption(a) == caption)
            return a;
        if (a->menu())
            if (QAction* found = FindAction(caption, a->menu()))
                return found;
    }
    return nullptr;
}

void TfMain::registerCommands()
{
    // Passes the address of a member, which is why the destructor clears it again.
    SetDirectoryDataSource(&m_dataSource);
    RegisterOrganisationDirectories();
    RegisterEmployeeDirectory();
    RegisterResourceDirectories();
    RegisterGeneratorDirectory();
    RegisterUserDirectory();
    RegisterKeyDirectories();
    RegisterPassGeneratorMaster();
    RegisterDocTemplateDirectory();
    RegisterBuiltDocMaster();
    RegisterRecodePassTool();
    RegisterExpiredPassTool();
    RegisterServiceWindows();
    RegisterPassImportWizard();
    RegisterPassExportMaster();
    RegisterImportSchemeDirectory();
    // Registers a command and remembers its name for the destructor. A command that captures this
    // window must be added through it, otherwise it would outlive the window.
    auto own = [this](const QString& name, TCommand command) {
        RegisterCommand(name, std::move(command));
        m_commands.append(name);
    };
    // Goes through close() so that closeEvent still records the layout.
    own(QStringLiteral("Exit"), [this] { close(); });
    own(QStringLiteral("Help"), [this] { helpClick(); });
    own(QStringLiteral("ParamCommon"), [this] {
        TfParamCommon* form = EnsureParamCommonForm();
        form->TreeImage = ControlTreeImage;
        // The argument is ignored because ApplyCommonParams reads the global Param. The callback
        // is set again at each opening, so it refers to the present window.
        form->ApplyMainWindow = [this](const TParam&) { ApplyCommonParams(); };
        ExecModal(form);
    });
    // The tree shows the divisions: it is read again once their window closes.
    own(QStringLiteral("DivisionEdit"), [this] {
        ShowDirectoryEdit(QStringLiteral("Division"));
        if (trvControlTree->isEnabled())
            RefreshControlTree(1, 0);
    });
    // Once such a window closes, the tables show what it wrote (the accounts' dates, say) and
    // no longer the rows it deleted.
    connect(&Commands(), &TCommandRegistry::Ran, this, [this](const QString& name) {
        // The employee table has no view until the first showing, so a command run before that
        // leaves it alone. The step keeps an exception from passing out through the signal that
        // called this handler.
        if (changesMainTables(name) && frEmployer->TableView())
            step([this] { frEmployer->RefreshTable(0, 0); });
    });
    // Without a connection dialog the name stays unregistered, and the menu item bound to it is
    // shown disabled.
    if (m_loginSource->HasConnectionDialog())
        own(QStringLiteral("ConnectionEdit"), [this] {
            // Both values are copied before the dialog can change them: the target tells whether
            // the database is another one, and the settings are what a cancelled login goes back
            // to.
            const QString target = connectedTarget();
            const TParamMSAccess settings = Param.MSAccess;
            m_loginSource->EditConnection();
            loginAfterConnectionChange(target, settings);
            // The window is hidden here when too many failed logins have closed it, and then there
            // is nothing left to refresh.
            if (isHidden())
                return;
            RefreshControlTree(1, 0);
            // Another database answers the same SELECT with other rows: read it again now.
            step([this] {
                // The table is read at once below, so a requery still waiting on the timer would
                // only repeat the work.
                TimerRefreshEmployerTable.stop();
                if (frEmployer->TableView())
                    frEmployer->RefreshTable(0, 0);
            });
        });
}

void TfMain::buildMainMenu()
{
    // Each item runs a command of the registry; while its window is not registered, it is
    // shown disabled.
    auto item = [this](QMenu* menu, const QString& caption, const QKeySequence& key, const char* command) {
        QAction* a = menu->addAction(caption);
        if (!key.isEmpty()) {
            // The shortcut works wherever the focus is inside this window, not just while the menu
            // is open.
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        BindCommand(a, QLatin1String(command));
        return a;
    };
    // Comes before the items are created, so that they are bound to commands already in the
    // registry.
    registerCommands();
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));

    QMenu* data = bar->addMenu(QStringLiteral("Данные"));
    item(data, QStringLiteral("Генерация паролей ..."), Qt::Key_F9, "PassGeneratorMaster");
    item(data, QStringLiteral("Формирование документов ..."), Qt::Key_F10, "BuiltDocMaster");
    data->addSeparator();
    item(data, QStringLiteral("Экспорт паролей ..."), Qt::Key_F7, "PassExportMaster");
    item(data, QStringLiteral("Импорт паролей ..."), Qt::Key_F8, "PassImportMaster");
    data->addSeparator();
    item(data, QStringLiteral("Выход"), QKeySequence(Qt::ALT | Qt::Key_F4), "Exit");

    QMenu* dirs = bar->addMenu(QStringLiteral("Справочники"));
    item(dirs, QStringLiteral("Сотрудники"), QKeySequence(Qt::ALT | Qt::Key_1), "EmployerEdit");
    item(dirs, QStringLiteral("Электронные ключи"), QKeySequence(Qt::ALT | Qt::Key_2), "KeyEdit");
    item(dirs, QStringLiteral("Ресурсы / Уровни доступа"), QKeySequence(Qt::ALT | Qt::Key_3), "ResourceEdit");
    item(dirs, QStringLiteral("Учетные записи"), QKeySequence(Qt::ALT | Qt::Key_4), "AccountEdit");
    dirs->addSeparator();
    item(dirs, QStringLiteral("Подразделения / Отделы"), {}, "DivisionEdit");
    item(dirs, QStringLiteral("Должности"), {}, "PostEdit");
    item(dirs, QStringLiteral("Статусы сотрудников"), {}, "EmployerStatusEdit");
    item(dirs, QStringLiteral("Типы электронных ключей"), {}, "KeyTypeEdit");
    item(dirs, QStringLiteral("Наименования отделов"), {}, "DepNameEdit");
    item(dirs, QStringLiteral("Наименования уровней доступа"), {}, "AccessLevelNameEdit");
    dirs->addSeparator();
    item(dirs, QStringLiteral("Генераторы паролей"), {}, "PassGeneratorEdit");
    item(dirs, QStringLiteral("Схемы импорта паролей"), {}, "ImportSchemePassEdit");

    QMenu* docs = bar->addMenu(QStringLiteral("Документы"));
    item(docs, QStringLiteral("Шаблоны документов"), {}, "DocTemplateEdit");
    item(docs, QStringLiteral("Шаблоны данных"), {}, "DocDataEdit");

    QMenu* tools = bar->addMenu(QStringLiteral("Инструменты"));
    item(tools, QStringLiteral("Просроченные пароли"), {}, "ToolExpiredPass");
    item(tools, QStringLiteral("Преобразование паролей"), {}, "ToolPassConvert");

    QMenu* service = bar->addMenu(QStringLiteral("Сервис"));
    item(service, QStringLiteral("Пользователи"), {}, "UserEdit");
    service->addSeparator();
    item(service, QStringLiteral("Архив ..."), {}, "Archive");
    item(service, QStringLiteral("Статистика ..."), {}, "Statistic");
    service->addSeparator();
    item(service, QStringLiteral("Подключение к базе данных ..."), {}, "ConnectionEdit");
    item(service, QStringLiteral("Реквизиты организации ..."), {}, "ParamOrg");
    item(service, QStringLiteral("Параметры ..."), {}, "ParamCommon");

    QMenu* help = bar->addMenu(QStringLiteral("Помощь"));
    item(help, QStringLiteral("Справка ..."), {}, "Help");
    item(help, QStringLiteral("О программе ..."), {}, "About");
}

void TfMain::helpClick()
{
    const QString path = ProgramDir() + u'/' + HelpFileName;
    if (QFileInfo::exists(path))
        OpenFileWithDesktop(path);
    else
        ShowMessageBox(
            QStringLiteral("Файл справки \"") + HelpFileName + QStringLiteral("\" не найден"), mkInformation, mbsOK);
}

QString TfMain::UserStatusText() const { return lbUserStatus->text(); }

// Called after every accepted login, as the user may have changed. The label is at least 250
// pixels wide: a text of 120 pixels gives 250, one of 300 gives 310.
void TfMain::ShowUserStatus()
{
    lbUserStatus->setText(QStringLiteral("Пользователь: ") + CurrentUserText);
    lbUserStatus->setFixedWidth(
        qMax(UserStatusMinWidth, lbUserStatus->fontMetrics().horizontalAdvance(lbUserStatus->text()) + 10));
}

void TfMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window can receive further show events, after being hidden for example; the start-up work
    // belongs to the first alone.
    if (m_firstShown)
        return;
    // Set before firstShow, so a show event arriving during that work does not start it a second
    // time.
    m_firstShown = true;
    firstShow();
    // The first activation follows the first showing (some platforms never activate a window).
    QTimer::singleShot(0, this, [this] {
        // The activation handler in event() may have got there first; whichever of the two runs
        // earlier sets the flag and the other does nothing.
        if (!FirstActivationDone)
            firstActivate();
    });
}

bool TfMain::event(QEvent* event)
{
    const bool result = QMainWindow::event(event);
    // Activations before the first showing are ignored. The work is queued rather than done here
    // because it opens a modal login, which would otherwise run inside the delivery of this event.
    // Several activations may queue several calls, so the flag is tested again when each one runs.
    if (event->type() == QEvent::WindowActivate && m_firstShown && !FirstActivationDone)
        QTimer::singleShot(0, this, [this] {
            if (!FirstActivationDone)
                firstActivate();
        });
    return result;
}

void TfMain::firstShow()
{
    StartupInfo(QStringLiteral("Инициализация форм редактирования"));
    // Must precede the choice of views below, since FindTableView returns nullptr until the tables
    // are built. The connection need not be open yet: firstActivate opens it later, and without a
    // data module a null connection is passed.
    step([] { InitTables(DM ? DM->Connection() : nullptr); });
    setWindowTitle(ProgramName + QLatin1Char(' ') + ProgramVersion);
    // The tables show their columns from the start; they are filled once a user has logged in.
    step([this] {
        frEmployer->SetTableView(employerView());
        frAccount->SetTableView(FindTableView(QStringLiteral("AccountMain")));
    });
    trvControlTree->setFont(QFont(Param.ControlTree.FontName, Param.ControlTree.FontSize));
    RestoreTreeMenus();
    AddFileNameTemplate(ProgramDirTemplate, ProgramDir());
    step([this] { setupMultiRecordForms(); });
}

// Runs at the first showing and again whenever settings are confirmed. The two forms are kept
// between uses, so each setting has to be assigned anew to take effect.
void TfMain::setupMultiRecordForms()
{
    const TParamCommon& c = Param.Common;
    TfMultiEditRec* edit = EnsureMultiEditRecForm();
    TfMultiDeleteRec* del = EnsureMultiDeleteRecForm();
    edit->SaveProtocol = c.SaveMultiEditProtocol;
    del->SaveProtocol = c.SaveMultiDeleteProtocol;
    // The casts give both pointers their common base type, which the braced list needs; the backup
    // settings are the same for editing and deleting, while the log names differ.
    for (TfMultiActionRec* form : {static_cast<TfMultiActionRec*>(edit), static_cast<TfMultiActionRec*>(del)}) {
        form->BackupDatabase = c.BackupDatabaseBeforeMultiAction;
        form->CompressBackup = c.CompressDataAfterArchive;
        form->BackupFileName = IncludeBackslash(c.PathDatabase) + BackupFileMask;
    }
    edit->LogFileName = IncludeBackslash(c.PathLog) + EditLogMask;
    del->LogFileName = IncludeBackslash(c.PathLog) + DeleteLogMask;
    setMultiRecordDatabase();
}

void TfMain::ApplyCommonParams()
{
    setupMultiRecordForms();
    const bool accounts = Param.Common.ViewAccountMainTable;
    // The splitter's handle goes with the table below it.
    frAccount->setVisible(accounts);
    // Handle 1 lies between the two panes; with fewer than two panes there is no such handle to
    // show or hide.
    if (splEmployerAccount->count() > 1)
        splEmployerAccount->handle(1)->setVisible(accounts);
    // Settings can be confirmed while no database is connected, so the accounts are reread only if
    // they are shown, have a view and their source is connected.
    if (accounts && frAccount->TableView() && frAccount->DataSource && frAccount->DataSource->Connected())
        frAccount->RefreshTable(0, 0);
    trvControlTree->setFont(QFont(Param.ControlTree.FontName, Param.ControlTree.FontSize));
    RefreshNodeTexts();
    trvControlTree->viewport()->update();
    frEmployer->ApplyGridColors();
    frAccount->ApplyGridColors();
    update();
}

// The path follows the connection settings, so it is set with the other form settings and once
// more after each accepted login. A login cancelled after a change of connection does not touch
// it.
void TfMain::setMultiRecordDatabase()
{
    const QString path = ExpandDatabasePath(Param.MSAccess.DatabasePath);
    EnsureMultiEditRecForm()->DatabaseFileName = path;
    EnsureMultiDeleteRecForm()->DatabaseFileName = path;
}

void TfMain::firstActivate()
{
    // Set before anything else: processEvents and the modal login below both deliver queued calls,
    // and one of those would otherwise begin this sequence again.
    FirstActivationDone = true;
    QApplication::processEvents();
    StartupInfo(QStringLiteral("Подключение к базе данных"));
    // A failure is reported and leaves the program unconnected; the next loading step then skips
    // itself and the login still opens.
    step([] {
        if (DM && !DM->IsConnected())
            DM->Connect(Param.MSAccess);
    });
    StartupInfo(QStringLiteral("Инициализация схемы таблиц БД"));
    StartupInfo(QStringLiteral("Загрузка реквизитов организации"));
    step([] {
        if (DM && DM->IsConnected())
            Param.Org = DM->LoadParamOrg();
    });
    // Copies the colours from Param into the globals of the grids and record forms before the
    // login, so tables filled afterwards already have them.
    step([] {
        GridFirstRowColor = Param.Colors.FirstRow;
        GridSecondRowColor = Param.Colors.SecondRow;
        GridTextColor = Param.Colors.Text;
        GridBackgroundColor = 0xFFFFFF;
        GridSelectedColor = Param.Colors.Selected;
        GridSelectedTextColor = Param.Colors.SelectedText;
        const TParamColors& colors = Param.Colors;
        FormEditRecDefaults.FillMarkerVisible = Param.Common.FillMarkerVisible;
        FormEditRecDefaults.FillMarkerColor = colors.FillMarker;
        FormEditRecDefaults.FieldLabelDefaultColor = colors.FieldLabelDefault;
        FormEditRecDefaults.FieldLabelAddColor = colors.FieldLabelAdd;
        FormEditRecDefaults.FieldLabelEditColor = colors.FieldLabelEdit;
        FormEditRecDefaults.FieldLabelChangedColor = colors.FieldLabelChanged;
        InitPassCharSets();
        Randomize();
    });
    // The start-up window goes before the modal login opens, and the pointer is cleared so that
    // nothing uses the deleted object.
    delete fFirst;
    fFirst = nullptr;
    login();
}

void TfMain::login()
{
    TfUserLogin* form = EnsureUserLoginForm(m_loginSource.get());
    // Anything but an accepted login closes the window, before the tables are wired or the tree is
    // filled.
    if (ExecModal(form) != QDialog::Accepted) {
        close();
        return;
    }
    ShowUserStatus();
    // The tables are wired before the tree is filled, so a selection made during filling finds
    // them ready. All four calls share one step: if wiring fails, the tree is not filled.
    step([this] {
        setMultiRecordDatabase();
        wireTables();
        RestoreTreeMenus();
        RefreshControlTree(0, 0);
    });
}

// Ends in one of four ways: nothing changes, a new user is logged in, the window closes after too
// many failures, or the previous connection is restored.
void TfMain::loginAfterConnectionChange(const QString& previousTarget, const TParamMSAccess& previousSettings)
{
    const QString target = connectedTarget();
    // An empty target means the dialog left no connection. The same target keeps the current user,
    // whereas going from no connection to any database does ask for a login.
    if (target.isEmpty() || target == previousTarget)
        return;
    TfUserLogin* form = EnsureUserLoginForm(m_loginSource.get());
    if (ExecModal(form) == QDialog::Accepted) {
        ShowUserStatus();
        setMultiRecordDatabase();
        return;
    }
    if (form->FailedCount() >= TfUserLogin::MaxFailedCount) {
        close(); // the login said the program ends
        return;
    }
    // Nobody logged in there: the previous database and settings come back.
    Param.MSAccess = previousSettings;
    // Storing them as well keeps the next start from connecting to the database nobody logged in
    // to.
    SaveParamMSAccess(Param);
    m_loginSource->Connect();
}

// Records the layout in Param for placeWindow, in the same units and codes that it reads.
void TfMain::closeEvent(QCloseEvent* event)
{
    TParamCommon& c = Param.Common;
    // Maximised is tested first, so a maximised window that was then minimised is recorded as 2,
    // not 1.
    c.MainWindowState = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    c.MainControlTreeWidth = plLeft->width();
    // A hidden account table leaves the earlier height in place, so it returns at its old size
    // when shown again.
    if (frAccount->isVisible())
        c.MainAccountTableHeight = frAccount->height();
    FormControl().SaveToRegistry(FormsKey);
    QMainWindow::closeEvent(event);
}
