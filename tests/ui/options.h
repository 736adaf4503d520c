/*
 * Each builder starts from default-made options and sets just the members it has arguments for, so
 * the others keep the kit's defaults.
 */
#pragma once
// Option sets of the kit's fields and pickers for tests, member by member
// (a designated initializer that leaves members out draws a warning).

#include "ui/date_picker.h"
#include "ui/dropdown_field.h"
#include "ui/number_field.h"
#include "ui/text_area.h"
#include "ui/text_field.h"
#include "ui/time_picker.h"

namespace testopts {

inline ui::TextField::Options text(const QString& label, const QString& hint = {}) {
    ui::TextField::Options o;
    o.label = label;
    o.hint = hint;
    return o;
}

// The step is written even when the caller leaves it out, so the 1 here replaces whatever default
// the kit has; the range must be given.
inline ui::NumberField::Options number(const QString& label, double minimum, double maximum, double step = 1,
                                       const QString& prefixIcon = {}) {
    ui::NumberField::Options o;
    o.label = label;
    o.minimum = minimum;
    o.maximum = maximum;
    o.step = step;
    o.prefixIcon = prefixIcon;
    return o;
}

inline ui::DropdownField::Options dropdown(const QString& label, const QString& prefixIcon = {}) {
    ui::DropdownField::Options o;
    o.label = label;
    o.prefixIcon = prefixIcon;
    return o;
}

inline ui::TextArea::Options area(const QString& label, const QString& hint, int lines, int maxLength) {
    ui::TextArea::Options o;
    o.label = label;
    o.hint = hint;
    o.lines = lines;
    o.maxLength = maxLength;
    return o;
}

// Dates may be null: a null `first` or `last` leaves that end open, and a null `initial` opens the
// picker on today, moved into the range.
inline ui::DatePickerOptions dates(const QDate& initial, const QDate& first, const QDate& last, const QString& help = {}) {
    ui::DatePickerOptions o;
    o.initial = initial;
    o.first = first;
    o.last = last;
    o.helpText = help;
    return o;
}

// With a `minuteStep` of 5, an initial 9:07 opens as 9:05.
inline ui::TimePickerOptions time(const QTime& initial, bool use24Hour = false, int minuteStep = 1) {
    ui::TimePickerOptions o;
    o.initial = initial;
    o.use24Hour = use24Hour;
    o.minuteStep = minuteStep;
    return o;
}

}  // namespace testopts
