#pragma once
// What the learning content keeps in the core: its lists of the server pull
// (flashcard decks, formula sheets, current affairs, doubts; the doubts with
// those still in the outbox on top), doubts asked on this device as a kind
// of record the outbox creates ("doubt_", the create carrying its id as
// clientRequestId; the stored doubt keeps its local id), and the tutorial
// keys as the student's data.

namespace content {

void registerDomain();

}  // namespace content
