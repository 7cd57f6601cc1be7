// Readable C++ type names, for log lines and for the objects that scene singletons make for
// themselves. Demangled from the compiler's type information; no registration needed.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

/// The full name of T with its namespaces ("game::GamePlayController").
template <class T>
std::string TypeNameOf() {
  const char* mangled = typeid(T).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

/// The name without its namespaces or enclosing classes ("GamePlayController"). Qualifiers inside
/// template arguments stay: "ns::Holder<ns::Item>" gives "Holder<ns::Item>".
inline std::string ShortTypeName(const std::string& fullName) {
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < fullName.size(); ++i) {
    const char c = fullName[i];
    if (c == '<' || c == '(') ++depth;
    else if (c == '>' || c == ')') --depth;
    else if (depth == 0 && c == ':' && i + 1 < fullName.size() && fullName[i + 1] == ':') {
      start = i + 2;
      ++i;
    }
  }
  return fullName.substr(start);
}

template <class T>
std::string ShortTypeNameOf() {
  return ShortTypeName(TypeNameOf<T>());
}
