/*
 * Keeps the bodies of the note templates as UTF-8 C strings and turns them into a shared list of
 * Qt strings. The first call of all() runs item() for every template, which decodes the texts;
 * later calls return the same list. The bodies are plain Markdown with the blanks left in the
 * text, so nothing here parses or fills them in.
 */
#include "notes/domain/note_templates.h"

namespace {

// Adjacent literals join into one string, so a line of the page ends only where "\n" is written;
// without it two Markdown lines would run together. Keep the empty line before each "---": in
// Markdown, dashes directly below a line of text turn that text into a heading instead of drawing
// a rule.
const char* const kCornellContent =
        "# Lecture Notes (Cornell Method)\n"
        "**Date:** [Today's Date] | **Faculty / Source:** [Standard Source]\n"
        "\n"
        "---\n"
        "\n"
        "### 💡 Core Objective & Context\n"
        "> **Key Goal:** Master the core mechanisms, historical timeline, and exam-relevant exceptions of this topic.\n"
        "\n"
        "---\n"
        "\n"
        "### 📌 Cues & Questions (Left Column)\n"
        "- What triggers this phenomenon?\n"
        "- Landmark judgments or constitutional articles?\n"
        "- Key dates, treaties, or statutory bodies?\n"
        "\n"
        "---\n"
        "\n"
        "### 📝 Detailed Notes (Right Column)\n"
        "1. **Foundational Definition:**\n"
        "   - \n"
        "2. **Step-by-step Mechanism:**\n"
        "   - \n"
        "3. **Analytical Connections & Real-world Impact:**\n"
        "   - \n"
        "\n"
        "---\n"
        "\n"
        "### 🔑 High-Yield Keywords & Traps\n"
        "- `#Keyword1`: \n"
        "- `#Keyword2`: \n"
        "- ⚠️ **Exam Trap:** Do not confuse Concept A with Concept B.\n"
        "\n"
        "---\n"
        "\n"
        "### ⚡ Executive Summary (Quick 3-Sentence Recap)\n"
        "- **Point 1:** \n"
        "- **Point 2:** \n"
        "- **Point 3:** \n";

// The formulas stand in backticks, so Markdown shows them as code and leaves their signs alone.
// The "²" and "√" are characters of their own, not markup, and rely on item() decoding the text as
// UTF-8. Quotes inside the text need a backslash, as in the last line, or they would end the
// literal.
const char* const kCheatSheetContent =
        "# ⚡ High-Yield Formula & Cheat Sheet\n"
        "*Strictly focused on must-remember equations, constants, and elimination traps.*\n"
        "\n"
        "---\n"
        "\n"
        "### ⚠️ Exam Trap Warning\n"
        "> Do not forget unit conversion before calculation (e.g. km/h to m/s)!\n"
        "\n"
        "---\n"
        "\n"
        "### 1. Essential Formulas\n"
        "- **Formula 1:** `x = (-b ± √(b² - 4ac)) / (2a)`\n"
        "- **Formula 2:** `E = mc²`\n"
        "- **Formula 3:** \n"
        "\n"
        "---\n"
        "\n"
        "### 2. Universal Constants & Values\n"
        "- Constant A: \n"
        "- Constant B: \n"
        "\n"
        "---\n"
        "\n"
        "### 3. Memory Mnemonics\n"
        "- **Mnemonic:** \n"
        "  - Meaning: \n"
        "\n"
        "---\n"
        "\n"
        "### 4. Rapid Elimination Tricks for Prelims\n"
        "- Check option units first.\n"
        "- Extreme words (\"Always\", \"Never\", \"Only\") are 80% incorrect in multi-statement questions.\n";

// "- [ ] " is the Markdown form of an unticked task, and the space between the brackets is part of
// it. "[Concept Name]" has no link target after it, so it stays ordinary text for the student to
// overwrite.
const char* const kFeynmanContent =
        "# 🧠 Feynman Technique: [Concept Name]\n"
        "\n"
        "### 1. Concept in One Sentence\n"
        "> [State the concept cleanly without using jargon or technical buzzwords]\n"
        "\n"
        "---\n"
        "\n"
        "### 2. Simple Analogy (Explain to a Beginner)\n"
        "- Imagine if: \n"
        "- It works just like: \n"
        "\n"
        "---\n"
        "\n"
        "### 3. Step-by-Step Breakdown\n"
        "1. **Stage 1:** \n"
        "2. **Stage 2:** \n"
        "3. **Stage 3:** \n"
        "\n"
        "---\n"
        "\n"
        "### 4. Identified Gaps & Weak Spots (Where did I hesitate?)\n"
        "- [ ] Need to re-read: \n"
        "- [ ] Clarify the exact difference between: \n"
        "\n"
        "---\n"
        "\n"
        "### 5. Final Synthesis\n"
        "- Why this matters for the upcoming exam: \n";

// The runs of underscores are blanks to write in. Keep them apart from words, because a pair of
// "__" that encloses text directly means bold in Markdown. The two spaces before "- *Correction:*"
// place that bullet under the question above it. The first question is a filled-in sample and the
// second is left empty.
const char* const kErrorLogContent =
        "# 🎯 Mock Test Error Notebook: [Test Name / Number]\n"
        "**Score:** ___ / ___ | **Accuracy:** ___%\n"
        "\n"
        "---\n"
        "\n"
        "### 1. Silly Mistakes (Calculation / Misread Question)\n"
        "- **Q. __:** Misread \"Not Correct\" as \"Correct\".\n"
        "  - *Correction:* Circle negative words in the question stem before looking at options.\n"
        "- **Q. __:** \n"
        "\n"
        "---\n"
        "\n"
        "### 2. Knowledge Gaps (Conceptual Blindspots)\n"
        "- **Topic:** \n"
        "  - *What I thought:* \n"
        "  - *Correct Fact:* \n"
        "  - *Source / Page:* \n"
        "\n"
        "---\n"
        "\n"
        "### 3. Guesswork Analysis\n"
        "- Total Guesses: __\n"
        "- Correct: __ | Incorrect: __\n"
        "- Net Negative Marks Lost: __\n"
        "\n"
        "---\n"
        "\n"
        "### 4. High-Yield Action Item for Tomorrow\n"
        "- [ ] Revise Chapter __\n"
        "- [ ] Practice 20 questions on __\n";

// Takes C strings so that the table in all() can stay a list of bare literals; every text is read
// up to its terminating zero.
NoteTemplateItem item(const char* id, const char* title, const char* description, const char* icon,
                      NoteTemplateAccent color,
                      const char* category, const char* noteTitle, const char* subject, const char* content) {
    // The values are matched to the members of NoteTemplateItem by position. Nearly all of them
    // are QString, so two swapped entries would still compile and only show up as wrong text; a
    // new or moved member needs the same change here.
    return {QString::fromUtf8(id),       QString::fromUtf8(title),     QString::fromUtf8(description),
            QString::fromUtf8(icon),     color,                        QString::fromUtf8(category),
            QString::fromUtf8(noteTitle), QString::fromUtf8(subject),  QString::fromUtf8(content)};
}

}  // namespace

// Callers get a reference to one constant list that lasts until the program ends, so they may keep
// references to its entries.
const QList<NoteTemplateItem>& NoteTemplateItem::all() {
    // Built on the first call, and C++ guarantees that this happens once even when threads arrive
    // together. The order of the entries is the order callers see.
    static const QList<NoteTemplateItem> templates = {
        item("cornell", "Cornell Note-Taking System",
             "The gold standard for lecture retention: Cue Column + Main Notes + Synthesis Summary.",
             "menu_book", NoteTemplateAccent::sky, "Methodology", "Lecture Notes (Cornell Method)", "General Studies", kCornellContent),
        item("cheat_sheet", "Exam Revision & Formula Sheet",
             "Ultra high-yield blueprint for fast last-minute revision, formula cramming, and mnemonics.",
             "layers", NoteTemplateAccent::orange, "Revision", "High-Yield Formula Blueprint", "Quantitative / Science", kCheatSheetContent),
        item("feynman", "Feynman Technique Explainer",
             "Explain complex concepts so simply that a 5-year-old would understand it.",
             "psychology", NoteTemplateAccent::violet, "Deep Learning", "Concept Mastery (Feynman)", "Core Concepts", kFeynmanContent),
        item("error_log", "Mock Test Error Analysis Log",
             "Turn every test mistake into permanent retention and avoid repeat traps on exam day.",
             "fact_check", NoteTemplateAccent::red, "Performance", "Error Log: [Mock Test #]", "Mock Analysis", kErrorLogContent),
    };
    return templates;
}
