#pragma once
// The learning content's part of the application: its screens in the main
// navigation (the study coach, tutorials, flashcards, formula sheets,
// current affairs, doubts), each with its loading placeholder, and the two
// ways into the support reports that the frame and the profile offer.

#include <QString>

class QWidget;

namespace content {

void registerFeature();

// Opens the report sheet of `type` ("BUG" or "SUGGESTION") over `context`.
void openReportSheet(QWidget* context, const QString& type);
// The page of the student's reports.
QWidget* makeReportsPage();

}  // namespace content
