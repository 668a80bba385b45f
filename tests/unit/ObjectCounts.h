// Counts of the system objects that this process holds, for the tests that nothing leaks.
#pragma once

// Live GDI objects and USER objects of this process. GetGuiResources where the system counts
// them; under Wine, which answers 0 there, the GDI objects in use in the process's shared handle
// table, and for USER objects only the windows of this thread (top-level and child): there a
// leaked menu, cursor or icon goes unseen.
unsigned GdiObjectCount();
unsigned UserObjectCount();
