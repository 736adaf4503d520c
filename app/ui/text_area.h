#pragma once
// A field for a few lines of free text (a note, a description, a report):
// ui::TextField with several lines, Tab moving on to the next control
// rather than typing a tab, and an optional character limit shown as
// "120/500" under the field; text beyond the limit (typed or pasted) is
// cut at the limit. For one line use ui::TextField.
//
//   auto* details = new ui::TextArea({.label = tr("Details"), .hint = tr("What happened?"), .lines = 5,
//                                     .maxLength = 1000}, this);
//   details->setObjectName("reportDetails");   // "reportDetailsInput", "reportDetailsCount"

#include "ui/text_field.h"

namespace ui {

class TextArea : public TextField {
    Q_OBJECT
public:
    struct Options {
        QString label;
        QString hint;
        int lines = 4;
        int maxLength = 0;  // 0: no limit
    };
    explicit TextArea(const Options& options, QWidget* parent = nullptr);

    int maxLength() const { return m_maxLength; }
    void setObjectName(const QString& name);

private:
    void enforceLimit();
    int m_maxLength;
    Label* m_count = nullptr;
};

}  // namespace ui
