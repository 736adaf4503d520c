#pragma once
// The "Study Templates" sheet: the four built-in templates as cards; a tap
// closes the sheet with the template's position in NoteTemplateItem::all().

#include "notes/domain/note_templates.h"

#include <QColor>
#include <QWidget>

namespace notesui {

// The colour of a template's accent.
QColor templateColor(NoteTemplateAccent accent);

class NoteTemplatesSheet : public QWidget {
    Q_OBJECT
public:
    explicit NoteTemplatesSheet(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace notesui
