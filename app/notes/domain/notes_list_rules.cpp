/*
 * Turns folders and notes into what the notes list displays, without keeping any state. The keys
 * that tabs() hands out are the ones filtered() and isFolderTab() compare against, so a new
 * built-in tab has to be added in all three.
 */
#include "notes/domain/notes_list_rules.h"

#include <QObject>

namespace noteslist {

QList<NoteTab> tabs(const QList<NoteFolderSummary>& folders) {
    QList<NoteTab> out;
    // The key is a fixed word and the label is translated; comparisons go by the key, so they work
    // in any language.
    out.append({QString::fromLatin1(kAllTab), QObject::tr("All Notes"), QStringLiteral("notes")});
    out.append({QString::fromLatin1(kPinnedTab), QObject::tr("Pinned"), QStringLiteral("push_pin")});
    for (const auto& f : folders) {
        out.append({f.name, QStringLiteral("%1 (%2)").arg(f.name).arg(f.count), QStringLiteral("folder")});
    }
    out.append({QString::fromLatin1(kArchiveTab), QObject::tr("Archive"), QStringLiteral("archive")});
    return out;
}

bool isFolderTab(const QString& key) {
    return key != QLatin1String(kAllTab) && key != QLatin1String(kPinnedTab) && key != QLatin1String(kArchiveTab);
}

QList<StudyNote> filtered(const QList<StudyNote>& notes, const QString& tab, const QString& query) {
    QList<StudyNote> out;
    for (const auto& n : notes) {
        bool shown = false;
        // Archiving outranks pinning: a note that is both pinned and archived is listed under
        // Archive alone.
        if (tab == QLatin1String(kPinnedTab)) shown = n.isPinned && !n.isArchived;
        else if (tab == QLatin1String(kArchiveTab)) shown = n.isArchived;
        else if (tab == QLatin1String(kAllTab)) shown = !n.isArchived;
        else shown = !n.isArchived && n.displayFolder() == tab;
        if (!shown) continue;
        if (!query.isEmpty()) {
            // The texts are lowered here but the query is not, so a query with a capital letter
            // finds nothing. Tags are joined with a space, so "exam prep" also matches the
            // neighbouring tags "exam" and "prep".
            const bool found = n.title.toLower().contains(query) || n.content.toLower().contains(query) ||
                               n.subject.value_or(QString()).toLower().contains(query) ||
                               n.folder.value_or(QString()).toLower().contains(query) ||
                               n.tags.join(QLatin1Char(' ')).toLower().contains(query);
            if (!found) continue;
        }
        out.append(n);
    }
    return out;
}

int activeCount(const QList<StudyNote>& notes) {
    int n = 0;
    for (const auto& note : notes) n += note.isArchived ? 0 : 1;
    return n;
}

QString cardDate(const QDateTime& time, bool withYear) {
    // The conversion comes before the date is taken, as it can change the day: 20:00 UTC on 4
    // March is already 5 March at UTC+5:30.
    const QDate d = time.toLocalTime().date();
    const QString dayMonth = QStringLiteral("%1/%2").arg(d.day()).arg(d.month());
    return withYear ? dayMonth + QStringLiteral("/%1").arg(d.year()) : dayMonth;
}

QString listMeta(const StudyNote& note) {
    return QObject::tr("%1 • %2 words • %3 min read").arg(cardDate(note.updatedAt, true)).arg(note.wordCount).arg(note.readingTime);
}

QString gridMeta(const StudyNote& note) {
    return QObject::tr("%1 • %2w").arg(cardDate(note.updatedAt, false)).arg(note.wordCount);
}

std::optional<NoteAttachment> firstImage(const StudyNote& note) {
    for (const auto& a : note.attachments) {
        if (a.isImage()) return a;
    }
    return std::nullopt;
}

}  // namespace noteslist
