/*
 * Extends the single-record form with a consultation tool bar and a print dialog. The tool bar has
 * buttons for locating, details and printing, plus a chart button that starts hidden. Clicking a
 * column title re-sorts the query: its SQL lines are rewritten through sortedByColumn and the
 * query reopened under an hourglass inside ui::runGuarded.
 */
#include "forms/TF_Consult_Form5.h"

#include "forms/SortClause.h"
#include "ui/Guard.h"
#include "ui/PrintDialog.h"

#include "dbaccess/Query.h"

#include <QApplication>
#include <QToolButton>

namespace forms {

namespace {

// The hourglass while a query reopens; back to the default also when it fails.
class BusyCursor {
public:
    // The override cursor is restored in the destructor, so an exception from opening still puts
    // the default cursor back before it leaves the guarded lambda.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent) : TF_Single_Form5(parent)
{
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));

    // The divider and buttons are created first; the strip places them afterwards, in the order of
    // the loop below.
    ToolButton1 = makeDivider(ToolBar1, QStringLiteral("ToolButton1"));
    B_Localiza = makeSpeedButton(ToolBar1, QStringLiteral("B_Localiza"),
                                 QStringLiteral("&Localizar"),
                                 QStringLiteral("Localiza um registro"), Glyph::Search);
    b_detalhe = makeSpeedButton(ToolBar1, QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                                QStringLiteral("Exibir detalhes do item selecionado"),
                                Glyph::Details);
    b_imprime = makeSpeedButton(ToolBar1, QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                                QStringLiteral("Imprimir os dados da consulta"), Glyph::Print);
    b_grafico = makeSpeedButton(ToolBar1, QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                                QStringLiteral("Exibir o gráfico da consulta"), Glyph::Chart);
    // Hidden from the start; it still takes its place in the strip.
    b_grafico->hide();
    // Left to right as they stand on the bar: B_Sair (x 1), divider (66),
    // B_Localiza (74), b_detalhe (139), b_imprime (204), b_grafico (269).
    for (QWidget* w : {static_cast<QWidget*>(ToolButton1), static_cast<QWidget*>(B_Localiza),
                       static_cast<QWidget*>(b_detalhe), static_cast<QWidget*>(b_imprime),
                       static_cast<QWidget*>(b_grafico)})
        toolbarStrip().addButton(w);

    PrintDialog1 = new ui::PrintDialog(this);
    PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));

    ui::connectGuarded(B_Localiza, &QToolButton::clicked, this,
                       &TF_Consult_Form5::B_LocalizaClick);
}

void TF_Consult_Form5::B_LocalizaClick()
{
    // Takes the focus away only when it is on this form or one of its children. Focus elsewhere in
    // the application is left alone.
    QWidget* focused = QApplication::focusWidget();
    if (focused && (focused == this || isAncestorOf(focused)))
        focused->clearFocus();
}

void TF_Consult_Form5::CliqueTitulo(dbaccess::Query& query, std::string_view fieldName)
{
    ui::runGuarded([&] {
        // Declared inside the lambda, so the cursor comes back before runGuarded sees any
        // exception.
        BusyCursor busy;
        // Lines are copied out, rewritten and set back as a whole before reopening.
        query.sql().setLines(sortedByColumn(query.sql().lines(), fieldName));
        query.open();
    });
}

} // namespace forms
