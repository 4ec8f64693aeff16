#pragma once

#include "CaptionBinding.h"

#include <QList>

namespace tavlin {

/// A sink that keeps what a binding puts on it, in order, so that a window built later gets
/// exactly the texts it would have got had it existed then.
class CaptionRecord final : public CaptionSink {
public:
    void setCaption(const QString& control, const QString& text) override;
    void setToolTip(const QString& control, const QString& text) override;
    /// Puts every kept text on `sink`, in the order the binding gave them.
    void replay(CaptionSink& sink) const;

private:
    struct Step {
        bool toolTip;
        QString control;
        QString text;
    };
    QList<Step> m_steps;
};

} // namespace tavlin
