// The slot table of the calling program's byte-stream files (openfl and
// kin).
#pragma once

namespace tav {

// Closes every open slot and frees it, as if closfl were called for each.
void close_user_files();

}  // namespace tav
