#pragma once
// Outside a desktop session (a root shell, a container, a test) XDG_RUNTIME_DIR is
// unset and Qt says so on every start before it makes /tmp/runtime-<user> itself.
// The programs make that directory as Qt would, quietly, and name it; one that is
// not ours, not a directory or open to others is left to Qt, which then says why.

// Sets XDG_RUNTIME_DIR when it is unset and the directory is safe to use.
void provide_runtime_directory();
