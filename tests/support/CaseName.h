#pragma once

// Table cases of parameterised gtests, named by their own description (a `name` member):
//  - CaseName, the name generator: letters and digits are kept, everything else becomes '_';
//  - PrintTo, so that a failure message and the CTest listing show the description rather than the
//    case's bytes (which hold addresses and would change the test names from one run to the next).

#include <gtest/gtest.h>

#include <cctype>
#include <concepts>
#include <ostream>
#include <string>
#include <utility>

struct CaseName
{
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        std::string name = info.param.name;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name;
    }
};

// A table case that carries its own description.
template <class Case>
concept NamedCase = std::convertible_to<decltype(std::declval<const Case&>().name), std::string>;

// gtest looks PrintTo up by argument-dependent lookup alone, in the case's own namespace, and a constrained
// PrintTo there is preferred to gtest's catch-all. Cases are declared either in their test file's unnamed
// namespace (this header's unnamed namespace is the same one) or at file scope, so one is declared in each.
namespace {
template <NamedCase Case> void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}
} // namespace

template <NamedCase Case> void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}
