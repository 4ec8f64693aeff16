#pragma once

#include <QString>

namespace tavlin {

class LanguageTable;

/// Where a binding puts its texts: a window that finds its controls by name.
class CaptionSink {
public:
    virtual ~CaptionSink() = default;
    /// Caption (text) of the control named `control`; "&" marks the access key.
    virtual void setCaption(const QString& control, const QString& text) = 0;
    /// Tooltip of the control named `control`. Captions and tooltips come from language files,
    /// which users pass around: they are shown as plain text, never as markup.
    virtual void setToolTip(const QString& control, const QString& text) = 0;
};

/// The caption bindings: each puts the lines of the language table on the controls of one
/// window, chunk by chunk in a fixed order. A line that the table lacks is not an error: the
/// control receives the text of the last line selected before it, as the lookup rule says.
namespace CaptionBinding {

/// The main window, and the optimise-now submenu title `Tavlin_FreeRAM` of the tray menu. Last,
/// the captions of lines added after the original program (the memory pressure's, line 199),
/// read without moving the selection, so that the original lookups leave it where they did.
void Get_Language_Main(LanguageTable& table, CaptionSink& sink);
/// The About window.
void Get_Language_About(LanguageTable& table, CaptionSink& sink);
/// The language chooser, in its normal mode.
void Get_Language_Language(LanguageTable& table, CaptionSink& sink);

} // namespace CaptionBinding

} // namespace tavlin
