/*
 * Puts lines of the shared language table onto named controls of three windows through a
 * CaptionSink. Each binding is a list of steps (table line, control name, caption or tooltip) run
 * in list order; every step selects its line and then reads the selected text, so a line the table
 * lacks gives its control the text of the step before. The main binding then builds one tooltip
 * from two lines, sets three fixed English captions, and reads three more lines by value.
 */
#include "CaptionBinding.h"

#include "LanguageTable.h"

#include <initializer_list>

namespace tavlin::CaptionBinding {

namespace {

// Chooses which CaptionSink method receives a step's text.
enum class Property { Caption, ToolTip };

struct Step {
    int line;
    const char* control;
    Property property;
};

// The text is read through the selection, not by index, so a missing line repeats the previous
// step's text; if nothing has been selected since the table loaded, the text is empty.
void lookUp(LanguageTable& table, CaptionSink& sink, const Step& step) {
    table.SelectLine(step.line); // a failed selection keeps the previous one
    const QString text = table.SelectedText();
    const QString control = QString::fromLatin1(step.control);
    if (step.property == Property::Caption)
        sink.setCaption(control, text);
    else
        sink.setToolTip(control, text);
}

// Order matters: each step's selection is what a later missing line falls back to.
void run(LanguageTable& table, CaptionSink& sink, std::initializer_list<Step> steps) {
    for (const Step& step : steps)
        lookUp(table, sink, step);
}

constexpr auto C = Property::Caption;
constexpr auto T = Property::ToolTip;

} // namespace

void Get_Language_Main(LanguageTable& table, CaptionSink& sink) {
    run(table, sink,
        {
            {26, "Frame1", C},        {27, "Frame2", C},
            {28, "Frame3", C},        {40, "Frame4", C},
            {29, "lblCaption(0)", C}, {30, "lblCaption(8)", C},
            {31, "lblCaption(1)", C}, {32, "lblCaption(2)", C},
            {33, "lblCaption(3)", C}, {38, "cbFree", C},
            {39, "lbl_FreeNow", C},   {39, "Tavlin_FreeRAM", C},
            {44, "lbl_Emergency", C}, {45, "lbl_Optimal", C},
            {46, "Check1", C},        {47, "Check2", C},
            {48, "Check3", C},        {51, "Command2", C},
            {52, "Image2", T},        {50, "Command1", C},
            {28, "CoolButton2", T},   {34, "CoolButton4", T},
            {36, "Command4", C},      {194, "chkLoadInIcon", C},
            {195, "chkQuiet", C},     {204, "chkKernelReclaim", C},
        });
    // The details button names both panels it shows: line 26, " / ", line 27.
    table.SelectLine(26);
    const QString details = table.SelectedText();
    table.SelectLine(27);
    sink.setToolTip(QStringLiteral("CoolButton1"),
                    details + QStringLiteral(" / ") + table.SelectedText());
    run(table, sink, {{53, "CoolButton3", T}});
    // These three captions are fixed English, whatever the language.
    sink.setCaption(QStringLiteral("lblCaption(4)"), QStringLiteral("Free bytes of paging file"));
    sink.setCaption(QStringLiteral("lblCaption(5)"), QStringLiteral("User bytes of address space"));
    sink.setCaption(QStringLiteral("lblCaption(6)"), QStringLiteral("User free bytes"));
    // A missing line is empty here: the table has filled it from the installed languages.
    sink.setCaption(QStringLiteral("lblCaption(9)"), table.lines().value(199));
    sink.setCaption(QStringLiteral("lblHolders"), table.lines().value(210));
    sink.setCaption(QStringLiteral("lblHotkey"), table.lines().value(228));
}

void Get_Language_About(LanguageTable& table, CaptionSink& sink) {
    run(table, sink,
        {
            {3, "lbl_DRVVersion", C},
            {4, "lbl_DRVLanguage", C},
            {2, "lbl_DriverMade", C},
            {121, "Command1", C},
            {120, "WebLink1", C},
        });
}

void Get_Language_Language(LanguageTable& table, CaptionSink& sink) {
    // No table line feeds lbl_Lingua in normal mode, so it is emptied; the first-run mode gives it
    // fixed English text instead.
    sink.setCaption(QStringLiteral("lbl_Lingua"), QString());
    run(table, sink,
        {
            {189, "lbl_Seleziona", C},
            {190, "Command1", C},
            {191, "Command2", C},
            {193, "cmd_Refresh", C},
        });
}

} // namespace tavlin::CaptionBinding
