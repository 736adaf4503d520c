// An exam's checklist and the syllabus tracker against the REST stand-in: the
// checklist is a syllabus entry named "Checklist", and ticking one of its items
// in the tracker keeps the sub-items the exam card gave it.

#include "core/auth_service.h"
#include "core/sync_service.h"
#include "exams/domain/exam_checklist_service.h"
#include "exams/domain/syllabus_page.h"
#include "exams/domain/syllabus_service.h"
#include "support/devapi_process.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using testsupport::run;

TEST(SyllabusChecklist, ATickInTheTrackerKeepsTheChecklistsSubItems) {
    testsupport::AppSandbox sandbox;
    testsupport::DevApiProcess server;
    testsupport::useStandIn(server);
    SyncService::instance().init();
    ASSERT_TRUE(run(AuthService::instance().registerUser("asha@example.org", "Asha Rao", "Secret!234", "+91 98765 43210", "", "")));

    auto& checklists = ExamChecklistService::instance();
    const Checklist items = {{QStringLiteral("Mocks"), false, {{QStringLiteral("Mock 1"), true}, {QStringLiteral("Mock 2"), false}}},
                             {QStringLiteral("Notes"), false, {}}};
    checklists.store(QStringLiteral("SSC CGL"), items);
    ASSERT_TRUE(run(checklists.save(QStringLiteral("SSC CGL"), items)));

    // The tracker lists the checklist as a subject and ticks "Notes".
    syllabuspage::PageState page;
    syllabuspage::applySubjects(page, run(SyllabusService::instance().fetch()));
    ASSERT_EQ(page.subjects.size(), 1);
    EXPECT_EQ(page.subjects[0].title, "Checklist");
    page.subjects[0].topics[1].completed = true;
    run(SyllabusService::instance().saveSubject(syllabuspage::toRecord(page.subjects[0])));

    // The exam card's next load finds both ticks and the sub-items.
    const std::optional<Checklist> back = run(checklists.fetch(QStringLiteral("SSC CGL")));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2);
    EXPECT_EQ(back->at(0).subtopics, items[0].subtopics);
    EXPECT_TRUE(back->at(1).isCompleted);
    EXPECT_EQ(SyllabusService::instance().getCached().size(), 1) << "one record for the entry";
}
