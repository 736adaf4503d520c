#pragma once
// The journal's part of the main navigation: the study journal and the
// revision tracker, each with its loading placeholder (the list skeleton).

namespace journal {

void registerFeature();

}  // namespace journal
