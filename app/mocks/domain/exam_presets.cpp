/*
 * Moves exam patterns between JSON and records, and supplies a fixed set of them from code. A
 * reader starts from a default-constructed record and overwrites its fields with what the object
 * holds, so the member initialisers are the one place where defaults live. The exam reader hands
 * its list to the section reader, and the exam writer calls the section writer in the same way,
 * under the same keys, so a written preset can be read back. The built-in presets skip JSON and go
 * through two small local helpers.
 */
#include "mocks/domain/exam_presets.h"

#include "mocks/domain/mock_records.h"

namespace mocks {

// An absent key keeps the initialiser's value: without "negativeMarks" a section deducts 0.5. An
// integer that does not fit an int counts as absent too, because read::whole() then returns
// nothing.
ExamPresetSection ExamPresetSection::fromJson(const Json& object) {
    ExamPresetSection s;
    s.name = read::text(object, {"name"}, s.name);
    s.totalQuestions = read::whole(object, "totalQuestions").value_or(s.totalQuestions);
    s.marksPerCorrect = read::number(object, "marksPerCorrect").value_or(s.marksPerCorrect);
    s.negativeMarks = read::number(object, "negativeMarks").value_or(s.negativeMarks);
    s.durationMinutes = read::whole(object, "durationMinutes").value_or(s.durationMinutes);
    return s;
}

Json ExamPresetSection::toJson() const {
    Json j = Json::object();
    j["name"] = json::of(name);
    j["totalQuestions"] = totalQuestions;
    j["marksPerCorrect"] = marksPerCorrect;
    j["negativeMarks"] = negativeMarks;
    j["durationMinutes"] = durationMinutes;
    return j;
}

// The paper's totals are read on their own and are not summed from the sections. An object with
// neither total gets 60 minutes and 200 marks, whatever its sections add up to.
ExamPresetModel ExamPresetModel::fromJson(const Json& object) {
    ExamPresetModel p;
    p.id = read::text(object, {"id"}, p.id);
    p.name = read::text(object, {"name"}, p.name);
    p.family = read::text(object, {"family"}, p.family);
    p.totalDurationMinutes = read::whole(object, "totalDurationMinutes").value_or(p.totalDurationMinutes);
    p.totalMarks = read::number(object, "totalMarks").value_or(p.totalMarks);
    p.sections = read::list<ExamPresetSection>(object, "sections");
    return p;
}

Json ExamPresetModel::toJson() const {
    Json j = Json::object();
    j["id"] = json::of(id);
    j["name"] = json::of(name);
    j["family"] = json::of(family);
    j["totalDurationMinutes"] = totalDurationMinutes;
    j["totalMarks"] = totalMarks;
    Json list = Json::array();
    for (const ExamPresetSection& s : sections) list.push_back(s.toJson());
    j["sections"] = std::move(list);
    return j;
}

namespace {

// Stores the totals as passed, without comparing them with the sections, so whoever edits a preset
// must keep the two in step.
ExamPresetModel preset(const char* id, const char* name, const char* family, int minutes, double marks,
                       std::initializer_list<ExamPresetSection> sections) {
    ExamPresetModel p;
    p.id = QString::fromUtf8(id);
    p.name = QString::fromUtf8(name);
    p.family = QString::fromUtf8(family);
    p.totalDurationMinutes = minutes;
    p.totalMarks = marks;
    p.sections = QList<ExamPresetSection>(sections);
    return p;
}

// Fills the struct by position. Marks and negative marks are both doubles, so swapping those
// members in the struct would still compile and silently exchange the values.
ExamPresetSection presetSection(const char* name, int questions, double marks, double negative, int minutes) {
    return ExamPresetSection{QString::fromUtf8(name), questions, marks, negative, minutes};
}

}  // namespace

// The totals agree with the sections: for CSAT, 35 + 27 + 18 = 80 questions at 2.5 marks give 200,
// and 50 + 40 + 30 minutes give 120.
QList<ExamPresetModel> ExamPresetModel::builtIns() {
    return {
        preset("preset_sbi_po", "SBI PO Prelims", "Banking", 60, 100,
               {presetSection("Quantitative Aptitude", 35, 1, 0.25, 20),
                presetSection("Reasoning Ability", 35, 1, 0.25, 20),
                presetSection("English Language", 30, 1, 0.25, 20)}),
        preset("preset_ssc_cgl", "SSC CGL Tier 1", "Staff Selection", 60, 200,
               {presetSection("General Intelligence & Reasoning", 25, 2, 0.5, 15),
                presetSection("General Awareness", 25, 2, 0.5, 15),
                presetSection("Quantitative Aptitude", 25, 2, 0.5, 15),
                presetSection("English Comprehension", 25, 2, 0.5, 15)}),
        preset("preset_upsc_csat", "UPSC CSAT Prelims", "Civil Services", 120, 200,
               {presetSection("Basic Numeracy & Data Interpretation", 35, 2.5, 0.83, 50),
                presetSection("Reading Comprehension", 27, 2.5, 0.83, 40),
                presetSection("Logical Reasoning & Analytical Ability", 18, 2.5, 0.83, 30)}),
        preset("preset_ibps_clerk", "IBPS Clerk Prelims", "Banking", 60, 100,
               {presetSection("Numerical Ability", 35, 1, 0.25, 20),
                presetSection("Reasoning Ability", 35, 1, 0.25, 20),
                presetSection("English Language", 30, 1, 0.25, 20)}),
    };
}

}  // namespace mocks
