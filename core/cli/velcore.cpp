// velcore NAME  — calls one core function with the JSON arguments read from standard
// input and prints the result as JSON (2-space indent). For tests, benchmarks and
// diagnosis; the interface uses the same functions through wasm.
//   velcore --list   prints the names of every function.
// A failure prints the core's sentence on standard error and exits with status 1.
#include <iostream>
#include <iterator>
#include <string>

#include "bindings/registry.hpp"
#include "lib/error.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: velcore NAME < args.json   |   velcore --list\n";
    return 2;
  }
  const std::string name = argv[1];
  if (name == "--list") {
    for (const auto& n : vel::bindings::functionNames()) std::cout << n << '\n';
    return 0;
  }
  std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  try {
    const vel::Json reply = vel::parseJsonText(vel::bindings::call(name, input));
    if (reply.at("ok").get<bool>()) {
      std::cout << vel::toJsonText(reply.at("value"), 2) << '\n';
      return 0;
    }
    std::cerr << reply.at("error").get<std::string>() << '\n';
  } catch (const std::exception& e) { std::cerr << e.what() << '\n'; }
  return 1;
}
