// The kernel paths (instruction sets) by name, for hosts: which this processor runs, which is in
// use, and choosing one. A choice changes speed only, never a result; make it while no
// estimate runs.
#pragma once

#include <string>
#include <vector>

namespace api {

std::vector<std::string> kernelPathNames();  // those this processor runs, narrowest first
std::string kernelPathInUse();
void selectKernelPath(const std::string& name);  // ArgumentError for a path this processor does not run

}  // namespace api
