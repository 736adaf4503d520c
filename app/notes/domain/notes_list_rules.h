#pragma once
// The notes list's rules as pure functions: its tabs, which notes a tab and
// a search show, and the texts of a note's card.

#include "notes/domain/study_note.h"

#include <QList>
#include <QString>

namespace noteslist {

inline constexpr const char* kAllTab = "all";
inline constexpr const char* kPinnedTab = "pinned";
inline constexpr const char* kArchiveTab = "archive";

struct NoteTab {
    QString key;    // "all", "pinned", "archive", or a folder's name
    QString label;  // "All Notes", "Pinned", "Physics (12)", "Archive"
    QString icon;
};

// "All Notes", "Pinned", one tab per folder in the server's order, "Archive".
QList<NoteTab> tabs(const QList<NoteFolderSummary>& folders);
// Whether `key` is a folder's tab (not one of the three built-in ones).
bool isFolderTab(const QString& key);

// The notes of `tab` in their order, those that hold `query` (trimmed, in
// lower case; empty: all) in their title, stored content, subject, folder
// or tags.
QList<StudyNote> filtered(const QList<StudyNote>& notes, const QString& tab, const QString& query);
// How many notes are not archived.
int activeCount(const QList<StudyNote>& notes);

// A card's date in local time, without leading zeros: "5/3/2025", or "5/3"
// without the year.
QString cardDate(const QDateTime& time, bool withYear);
// "5/3/2025 • 120 words • 1 min read" and "5/3 • 120w".
QString listMeta(const StudyNote& note);
QString gridMeta(const StudyNote& note);
// The first image attachment, when the note has one.
std::optional<NoteAttachment> firstImage(const StudyNote& note);

}  // namespace noteslist
