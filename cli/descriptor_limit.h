// How many files the process may hold open at once, so that files repaired
// side by side never run out of descriptors where a user or a service
// lowered the limit (ulimit -n).
#pragma once

#include <cstddef>

namespace vornak::cli {

// The most descriptors the process may open; very many where the system
// sets no small limit (Windows).
std::size_t MostOpenFiles();

// Workers that the limit leaves room for, with `wanted` the most: each
// holds a few descriptors at once (its folder, the file as looked at, read
// and written), beside the run's own; at least one.
std::size_t WorkersWithinOpenFiles(std::size_t wanted, std::size_t most_open);

}  // namespace vornak::cli
