#include "ui/LanguageDispatcher.h"
#include "ui/TranslationTable.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

ui::TranslationRow row(const char* key, const QString& pt, const QString& es, const QString& en)
{
    return {QString::fromUtf8(key), {pt, es, en}};
}

// A table for a window of class "TF_Demo" with a button, a label, a group box,
// an action and an edit.
ui::TranslationData demoTable(const char* firstKey = "TF_Demo")
{
    ui::TranslationData data;
    data.rows(ui::Section::Captions) = {
        row(firstKey, QStringLiteral("Demonstração"), QStringLiteral("Demostración"),
            QStringLiteral("Demo")),
        row("B_Ok", QStringLiteral("&Confirma"), QStringLiteral("&Confirma"), QStringLiteral("&Confirm")),
        row("lblNome", QStringLiteral("Nome"), QStringLiteral("Nombre"), QString()),
        row("gbFiltro", QStringLiteral("Filtro"), QStringLiteral("Filtro"), QStringLiteral("Filter")),
        row("acSair", QStringLiteral("Sair"), QStringLiteral("Salir"), QStringLiteral("Exit")),
        row("NoSuchControl", QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")),
    };
    data.rows(ui::Section::Hints) = {
        row(firstKey, QStringLiteral("Dica"), QStringLiteral("Sugerencia"), QStringLiteral("Hint")),
        row("b_ok", QStringLiteral("Confirmar"), QStringLiteral("Confirmar"), QStringLiteral("Confirm")),
    };
    data.rows(ui::Section::Fonts) = {
        row(firstKey, QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"), QString()),
        row("B_Ok", QStringLiteral("MS Sans Serif"), QStringLiteral("Tahoma"), QString()),
    };
    data.rows(ui::Section::CharSets) = {
        row(firstKey, QStringLiteral("ANSI_CHARSET"), QStringLiteral("ANSI_CHARSET"), QString()),
    };
    data.rows(ui::Section::OtherStrings) = {
        row("edtNome.text", QStringLiteral("fulano"), QStringLiteral("mengano"), QStringLiteral("john")),
        row("edtNome.placeholderText", QStringLiteral("nome"), QStringLiteral("nombre"),
            QStringLiteral("name")),
    };
    return data;
}

class DemoWindow : public QWidget {
public:
    explicit DemoWindow(const char* className = "TF_Demo")
    {
        setProperty("className", QString::fromUtf8(className));
        setWindowTitle(QStringLiteral("Título próprio"));
        setToolTip(QStringLiteral("dica própria"));
        auto* layout = new QVBoxLayout(this);
        ok = new QPushButton(QStringLiteral("&Confirma"), this);
        ok->setObjectName(QStringLiteral("B_Ok"));
        label = new QLabel(QStringLiteral("Nome"), this);
        label->setObjectName(QStringLiteral("lblNome"));
        group = new QGroupBox(QStringLiteral("Filtro"), this);
        group->setObjectName(QStringLiteral("gbFiltro"));
        edit = new QLineEdit(QStringLiteral("fulano"), group);
        edit->setObjectName(QStringLiteral("edtNome"));
        edit->setPlaceholderText(QStringLiteral("nome"));
        action = new QAction(QStringLiteral("Sair"), this);
        action->setObjectName(QStringLiteral("acSair"));
        for (QWidget* w : {static_cast<QWidget*>(ok), static_cast<QWidget*>(label),
                           static_cast<QWidget*>(group)})
            layout->addWidget(w);
    }
    QPushButton* ok;
    QLabel* label;
    QGroupBox* group;
    QLineEdit* edit;
    QAction* action;
};

TEST(TranslationTable, AppliesEachKindOfRowToTheNamedControl)
{
    ui::LanguageDispatcher dispatcher;
    DemoWindow w;
    auto* table = new ui::TranslationTable(&w, demoTable(), &dispatcher);
    EXPECT_EQ(table->applications(), 0) << "Portuguese is what the window already shows";

    dispatcher.setActiveLanguage(2);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Demostración"));
    EXPECT_EQ(w.toolTip(), QStringLiteral("Sugerencia"));
    EXPECT_EQ(w.font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(w.ok->text(), QStringLiteral("&Confirma"));
    EXPECT_EQ(w.ok->toolTip(), QStringLiteral("Confirmar")) << "names match without regard to case";
    EXPECT_EQ(w.ok->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(w.label->text(), QStringLiteral("Nombre"));
    EXPECT_EQ(w.group->title(), QStringLiteral("Filtro"));
    EXPECT_EQ(w.action->text(), QStringLiteral("Salir"));
    EXPECT_EQ(w.edit->text(), QStringLiteral("mengano"));
    EXPECT_EQ(table->shownLanguage(), 2);
}

TEST(TranslationTable, EmptyTextShowsTheWindowsOwnPortugueseAgain)
{
    ui::LanguageDispatcher dispatcher;
    DemoWindow w;
    new ui::TranslationTable(&w, demoTable(), &dispatcher);
    const QString ownFont = w.ok->font().family();
    dispatcher.setActiveLanguage(2);
    ASSERT_EQ(w.label->text(), QStringLiteral("Nombre"));
    dispatcher.setActiveLanguage(3);  // the English label and fonts are empty
    EXPECT_EQ(w.label->text(), QStringLiteral("Nome"));
    EXPECT_EQ(w.ok->font().family(), ownFont);
    EXPECT_EQ(w.group->title(), QStringLiteral("Filter"));
    dispatcher.setActiveLanguage(1);
    EXPECT_EQ(w.group->title(), QStringLiteral("Filtro"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Demonstração"));
}

TEST(TranslationTable, FirstRowAppliesOnlyToTheClassThatDefinedIt)
{
    ui::LanguageDispatcher dispatcher;
    DemoWindow derived("TF_OutraJanela");
    const QFont ownFont = derived.font();
    new ui::TranslationTable(&derived, demoTable(), &dispatcher);
    dispatcher.setActiveLanguage(3);
    EXPECT_EQ(derived.windowTitle(), QStringLiteral("Título próprio"));
    EXPECT_EQ(derived.toolTip(), QStringLiteral("dica própria"));
    EXPECT_EQ(derived.font(), ownFont);
    EXPECT_EQ(derived.ok->text(), QStringLiteral("&Confirm")) << "its controls still follow the table";

    // The comparison ignores letter case; the C++ class name counts when no
    // class name is stored on the window.
    DemoWindow sameClass("tf_demo");
    new ui::TranslationTable(&sameClass, demoTable(), &dispatcher);
    sameClass.ensurePolished();  // the window's own rows wait until it is complete
    EXPECT_EQ(sameClass.windowTitle(), QStringLiteral("Demo"));
    QWidget plain;
    plain.setWindowTitle(QStringLiteral("antes"));
    new ui::TranslationTable(&plain, demoTable("QWidget"), &dispatcher);
    plain.ensurePolished();
    EXPECT_EQ(plain.windowTitle(), QStringLiteral("Demo"));
}

// A base window that makes its table in its constructor, as the print window
// does, and a window derived from it that keeps the inherited caption.
class BaseWithTable : public DemoWindow {
public:
    explicit BaseWithTable(ui::LanguageDispatcher& dispatcher) : DemoWindow("TF_Demo")
    {
        table = new ui::TranslationTable(this, demoTable(), &dispatcher);
    }
    ui::TranslationTable* table;
};

class DerivedKeepingTheCaption : public BaseWithTable {
public:
    explicit DerivedKeepingTheCaption(ui::LanguageDispatcher& dispatcher) : BaseWithTable(dispatcher)
    {
        setProperty("className", QStringLiteral("TF_NovaJanela"));
    }
};

TEST(TranslationTable, FirstRowWaitsUntilTheWholeWindowExists)
{
    ui::LanguageDispatcher dispatcher;
    dispatcher.setActiveLanguage(2);
    DerivedKeepingTheCaption derived(dispatcher);
    EXPECT_EQ(derived.ok->toolTip(), QStringLiteral("Confirmar")) << "controls follow at once";
    derived.ensurePolished();
    EXPECT_EQ(derived.windowTitle(), QStringLiteral("Título próprio"));
    for (int language : {1, 3, 2, 1}) {
        dispatcher.setActiveLanguage(language);
        EXPECT_EQ(derived.windowTitle(), QStringLiteral("Título próprio")) << language;
        EXPECT_EQ(derived.toolTip(), QStringLiteral("dica própria")) << language;
    }

    BaseWithTable base(dispatcher);
    dispatcher.setActiveLanguage(2);
    EXPECT_EQ(base.table->applications(), 1);
    base.ensurePolished();
    EXPECT_EQ(base.windowTitle(), QStringLiteral("Demostración"));
    EXPECT_EQ(base.table->applications(), 1) << "completed, not applied twice";
    dispatcher.setActiveLanguage(1);
    EXPECT_EQ(base.windowTitle(), QStringLiteral("Demonstração"));
}

TEST(TranslationTable, ExcludedPropertiesAreNeverChanged)
{
    ui::LanguageDispatcher dispatcher;
    DemoWindow w;
    new ui::TranslationTable(&w, demoTable(), &dispatcher,
                             {QStringLiteral("PlaceholderText"), QStringLiteral("Hint")});
    dispatcher.setActiveLanguage(2);
    EXPECT_EQ(w.edit->text(), QStringLiteral("mengano"));
    EXPECT_EQ(w.edit->placeholderText(), QStringLiteral("nome"));
    EXPECT_EQ(w.ok->toolTip(), QString());
    EXPECT_EQ(w.toolTip(), QStringLiteral("dica própria"));
    EXPECT_EQ(w.label->text(), QStringLiteral("Nombre"));
}

TEST(LanguageDispatcher, ActivationRules)
{
    ui::LanguageDispatcher dispatcher;
    EXPECT_EQ(dispatcher.activeLanguage(), 1);
    EXPECT_EQ(dispatcher.languageName(), QStringLiteral("Portuguese"));
    DemoWindow w;
    auto* table = new ui::TranslationTable(&w, demoTable(), &dispatcher);

    dispatcher.setActiveLanguage(1);  // already active
    EXPECT_EQ(table->applications(), 0);
    dispatcher.setActiveLanguage(2);
    dispatcher.setActiveLanguage(2);  // again: nothing is applied a second time
    EXPECT_EQ(table->applications(), 1);
    EXPECT_EQ(dispatcher.languageName(), QStringLiteral("Spanish"));

    dispatcher.setActiveLanguage(5);  // stored, no window changes
    EXPECT_EQ(dispatcher.activeLanguage(), 5);
    EXPECT_EQ(dispatcher.languageName(), QString());
    EXPECT_EQ(table->applications(), 1);
    EXPECT_EQ(w.label->text(), QStringLiteral("Nombre"));

    dispatcher.setActiveLanguage(3);
    EXPECT_EQ(w.label->text(), QStringLiteral("Nome"));
    EXPECT_EQ(w.group->title(), QStringLiteral("Filter"));
}

TEST(LanguageDispatcher, WindowsCreatedLaterStartInTheActiveLanguage)
{
    ui::LanguageDispatcher dispatcher;
    dispatcher.setActiveLanguage(3);
    DemoWindow w;
    auto* table = new ui::TranslationTable(&w, demoTable(), &dispatcher);
    EXPECT_EQ(w.action->text(), QStringLiteral("Exit"));
    EXPECT_EQ(table->applications(), 1);

    ui::LanguageDispatcher outOfRange;
    outOfRange.setActiveLanguage(5);
    DemoWindow untouched;
    new ui::TranslationTable(&untouched, demoTable(), &outOfRange);
    EXPECT_EQ(untouched.action->text(), QStringLiteral("Sair"));
}

TEST(LanguageDispatcher, LinksFollowTheLifeOfWindowAndDispatcher)
{
    auto dispatcher = std::make_unique<ui::LanguageDispatcher>();
    auto w = std::make_unique<DemoWindow>();
    auto* table = new ui::TranslationTable(w.get(), demoTable(), dispatcher.get());
    {
        DemoWindow shortLived;
        new ui::TranslationTable(&shortLived, demoTable(), dispatcher.get());
        EXPECT_EQ(dispatcher->linkedCount(), 2u);
    }
    EXPECT_EQ(dispatcher->linkedCount(), 1u);
    dispatcher->setActiveLanguage(2);  // the closed window's table is gone
    dispatcher.reset();
    EXPECT_EQ(table->dispatcher(), nullptr);
    w.reset();  // the table no longer reaches for its dispatcher
}

TEST(LanguageDispatcher, TablesLinkToTheModulesInstanceByDefault)
{
    ui::LanguageDispatcher dispatcher;
    ui::LanguageDispatcher::setInstance(&dispatcher);
    dispatcher.setActiveLanguage(2);
    DemoWindow w;
    auto* table = new ui::TranslationTable(&w, demoTable());
    EXPECT_EQ(table->dispatcher(), &dispatcher);
    EXPECT_EQ(w.label->text(), QStringLiteral("Nombre"));
    ui::LanguageDispatcher::setInstance(nullptr);
}

} // namespace
