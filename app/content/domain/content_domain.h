#pragma once
// What the learning content keeps in the core: its lists of the server pull
// (flashcard decks, formula sheets, current affairs, doubts).

namespace content {

void registerDomain();

}  // namespace content
