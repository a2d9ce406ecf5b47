#pragma once
// The main of a measuring program that a script runs in its own lab (the bench, the soak):
// it refuses to start anywhere its sockets could reach the machine's real network.

#include <functional>
#include <string>

// Runs work inside a started GUI app once only the loopback and the lab's own links
// (isOwnLink) are there; 3 outside the lab, 2 when the toolkit does not start, else
// what work returns.
int RunInOwnLab(char** argv, const std::function<bool(const std::string&)>& isOwnLink,
                const std::function<int()>& work);
