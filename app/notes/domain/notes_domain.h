#pragma once
// What the notebook keeps in the core: notes made offline as a kind of record
// the outbox creates ("nt_", kept in vlr_store_notes), the folder cache as the
// student's own data, and the notes of the server pull.

namespace notes {

void registerDomain();

}  // namespace notes
