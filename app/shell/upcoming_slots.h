#pragma once
// The slots of the main navigation whose features have not landed yet: their
// names, keys and titles (and the skeletons already drawn for them), so that
// each shows a placeholder with its name. A feature that lands registers its
// own slots over these and drops its lines here.

namespace shell {

void registerUpcomingSlots();

}  // namespace shell
