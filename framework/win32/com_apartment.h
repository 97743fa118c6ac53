// Inside the framework: the thread's single-threaded COM apartment, which
// the shell's file dialog and the accessibility services want. The thread
// joins it the first time one of them is needed, not at start, and leaves
// it when the application ends.
#pragma once

namespace fw {

void JoinComApartment();
void LeaveComApartment();

}  // namespace fw
