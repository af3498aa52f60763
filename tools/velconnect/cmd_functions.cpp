// velconnect functions: a dialect's function table.
#include "tool.h"

#include "velconnect/dialects/ibasedialect.h"

#include <iostream>

namespace tool {
namespace {
struct FunctionsOptions {
    // The dialect defaults to "ansi" when none is chosen.
    DialectChoice dialect{"ansi"};
    std::string name;
    bool json = false;
};

// A varargs function shows "..." whatever types it lists. A function with no arguments gives an
// empty string, printed as "args=()".
std::string ArgTypes(const Expression::Function& fn) {
    if (fn.IsVarArgs())
        return "...";
    std::string out;
    for (Expression::Type t : fn.GetArgTypes()) {
        if (!out.empty())
            out += ", ";
        out += Expression::TypeName(t);
    }
    return out;
}

void Run(const FunctionsOptions& o) {
    const IBaseDialect& dialect = FindDialect(o.dialect);
    const TString wanted(o.name);
    nlohmann::json rows = nlohmann::json::array();
    size_t shown = 0;
    dialect.GetFunctionSet().ForEach([&](const Expression::Function& fn) {
        // With an empty --name every function is listed. Otherwise only names for which
        // Equals(wanted, 0) holds are listed.
        if (!wanted.isEmpty() && !fn.GetName().Equals(wanted, 0))
            return;
        // Matches are counted in both modes, but the count is only consulted for text output.
        ++shown;
        if (o.json) {
            // JSON rows always carry formula and trailingText, even when they are empty.
            rows.push_back({{"name", Utf8(fn.GetName())},
                            {"flags", fn.GetFlags()},
                            {"returnType", Expression::TypeName(fn.GetReturnType())},
                            {"argTypes", ArgTypes(fn)},
                            {"formula", Utf8(fn.GetRawFormula(false))},
                            {"trailingText", Utf8(fn.GetTrailingText())}});
        } else {
            std::cout << Utf8(fn.GetName()) << "  flags=" << fn.GetFlags()
                      << "  returns=" << Expression::TypeName(fn.GetReturnType()) << "  args=("
                      << ArgTypes(fn) << ")";
            // In text mode the formula is printed only when it is non-empty, and the trailing text
            // is never printed.
            if (!fn.GetRawFormula(false).isEmpty())
                std::cout << "  formula=" << Utf8(fn.GetRawFormula(false));
            std::cout << "\n";
        }
    });
    // A script reads an empty list as "none"; a person gets the reason and status 1.
    if (o.json)
        PrintJson(rows);
    else if (shown == 0 && !wanted.isEmpty())
        throw Failure("no function named '" + o.name + "'");
}
} // namespace

void AddFunctionsCommand(CLI::App& app) {
    auto o = std::make_shared<FunctionsOptions>();
    CLI::App* cmd =
        app.add_subcommand("functions", "List a dialect's function table (name, flags, types, formula)");
    AddDialectOptions(cmd, o->dialect);
    cmd->add_option("--name", o->name, "only functions of this name (any case)");
    cmd->add_flag("--json", o->json, "print JSON");
    cmd->callback([o] { Run(*o); });
}
} // namespace tool
