#pragma once
// Makers of the SQL function objects that stay inside the library.

#include "velconnect/dialects/ibasedialect.h"

#include <functional>
#include <memory>

namespace SQLFunctions {

Expression::FunctionPtr MakeBooleanNaryOperator(const TString& name, const TString& keyword);
Expression::FunctionPtr MakePassthrough(const IBaseDialect* dialect, const TString& name,
                                        Expression::Type returnType, bool aggregate);
Expression::FunctionPtr
MakeNativeSplit(const IBaseDialect* dialect, const TString& formula, const TString& fromRightFormula,
                std::function<TString(const TString&, const IBaseDialect&)> delimiterFormatter,
                bool zeroBasedToken, bool guardNull, bool coalesceSource, int maxSplits);
Expression::FunctionPtr MakeRecursiveSplit(const IBaseDialect* dialect, const TString& reverseFormula,
                                           bool nullResult, int maxSplits);

// The passthrough's text rule: a lone '%' not followed by a digit is kept as one literal percent sign,
// "%%" is one literal percent sign, and %n takes args[n-1]. Substitution is one pass.
TString FormatPassthroughText(const TString& sql, const std::vector<TString>& args);

} // namespace SQLFunctions
