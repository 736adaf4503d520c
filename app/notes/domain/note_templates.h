#pragma once
// The four built-in study templates of the note editor: a ready markdown
// page each, with headings, prompts, checklists and blanks to fill in.

#include <QList>
#include <QString>

// A template's accent, which the sheet gives its colour.
enum class NoteTemplateAccent { sky, orange, violet, red };

struct NoteTemplateItem {
    QString id;
    QString title;        // shown in the sheet
    QString description;  // one line under the title
    QString icon;         // Material icon name of its tile
    NoteTemplateAccent color = NoteTemplateAccent::sky;  // accent of the tile
    QString category;     // short label beside the title
    QString noteTitle;    // the title a template gives a note it starts
    QString subject;      // the template's subject (not applied to the note)
    QString content;      // the markdown body

    // Cornell notes, the formula sheet, the Feynman explainer, the mock test
    // error log, in this order.
    static const QList<NoteTemplateItem>& all();
};
