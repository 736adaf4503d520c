#pragma once
// How the syllabus tracker's records meet: the server's list merged with the
// device's yield labels and notes, and the server's reply to a save.

#include "exams/domain/syllabus_subject.h"

#include <QList>

namespace syllabus {

// The cached subject a server subject takes its device-only details from:
// the first with its id, else the first with its exam, parent and subject;
// null when none.
const SyllabusSubject* cachedTwin(const SyllabusSubject& server, const QList<SyllabusSubject>& cached);

// `server` with each topic's yield label and notes taken from the first topic
// of `device` with exactly its name; name, completion and the other fields
// stay the server's.
SyllabusSubject withDeviceDetails(const SyllabusSubject& server, const SyllabusSubject& device);

// The server's list merged with the cache, in the server's order.
QList<SyllabusSubject> merge(const QList<SyllabusSubject>& server, const QList<SyllabusSubject>& cached);

// The subject a save stored: the reply's entry with the given subject's yield
// labels and notes; the given id when the reply carries none, and the given
// topics' other fields where the reply's topic lacks them.
SyllabusSubject savedResult(const SyllabusSubject& given, const SyllabusSubject& reply);

}  // namespace syllabus
