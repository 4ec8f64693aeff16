/*
 * Keeps each caption and tooltip call as a step in a list.
 */
#include "CaptionRecord.h"

namespace tavlin {

void CaptionRecord::setCaption(const QString& control, const QString& text) {
    m_steps.append({false, control, text});
}

void CaptionRecord::setToolTip(const QString& control, const QString& text) {
    m_steps.append({true, control, text});
}

// Each step goes to the matching method of the sink it was recorded from.
void CaptionRecord::replay(CaptionSink& sink) const {
    for (const Step& step : m_steps) {
        if (step.toolTip)
            sink.setToolTip(step.control, step.text);
        else
            sink.setCaption(step.control, step.text);
    }
}

} // namespace tavlin
