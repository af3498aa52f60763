/*
 * Declares the function objects a dialect registers: identity functions that all derive from
 * UserRefFunction and write their own text in Format, plus macros, fraction-argument aggregates,
 * the system aggregate and disaggregate pair, and date-part functions. Each constructor hands
 * name, flags, return type, formula and argument types to Expression::Function. The identity and
 * date-part kinds also keep a pointer to the dialect for their Format bodies to use. Classes that
 * override ValidateLocalArg check one literal argument, given by index, against the other literal
 * arguments and report the outcome as a TString.
 */
#pragma once
// Function objects every dialect carries: user identity, macros, aggregates and date parts.

#include "velconnect/dialects/ibasedialect.h"

// Identity functions are evaluated while the query text is written, so the SQL holds only literals.
class UserRefFunction : public Expression::Function {
public:
    // The formula handed to the base is empty, so the SQL text of every identity function comes
    // only from its subclass's Format override.
    UserRefFunction(const IBaseDialect* dialect, TString name, unsigned flags, Expression::Type returnType,
                    std::vector<Expression::Type> argTypes)
        : Expression::Function(std::move(name), flags, returnType, TString(), std::move(argTypes)),
          m_dialect(dialect) {}

protected:
    // The calling thread's principal; the anonymous user without a resolver.
    static IdentityPrincipal CurrentPrincipal();
    // Stored as a raw pointer and never deleted here, so the dialect must outlive every function
    // built with it.
    const IBaseDialect* m_dialect;
};

class UserNameFunction : public UserRefFunction {
public:
    explicit UserNameFunction(const IBaseDialect* dialect);
    UserNameFunction(const IBaseDialect* dialect, const TString& name);
    TString Format(const std::vector<TString>& args, bool inAggregate) const override;
};

class UserDomainFunction : public UserRefFunction {
public:
    explicit UserDomainFunction(const IBaseDialect* dialect);
    TString Format(const std::vector<TString>& args, bool inAggregate) const override;
};

class IsUserNameFunction : public UserRefFunction {
public:
    explicit IsUserNameFunction(const IBaseDialect* dialect);
    IsUserNameFunction(const IBaseDialect* dialect, const TString& name);
    TString Format(const std::vector<TString>& args, bool inAggregate) const override;
};

class FullNameFunction : public UserRefFunction {
public:
    explicit FullNameFunction(const IBaseDialect* dialect);
    TString Format(const std::vector<TString>& args, bool inAggregate) const override;
};

class IsFullNameFunction : public UserRefFunction {
public:
    explicit IsFullNameFunction(const IBaseDialect* dialect);
    TString Format(const std::vector<TString>& args, bool inAggregate) const override;
};

class IsMemberOfFunction : public UserRefFunction {
public:
    explicit IsMemberOfFunction(const IBaseDialect* dialect);
    TString Format(const std::vector<TString>& args, bool inAggregate) const override;
};

class UserAttributeFunction : public UserRefFunction {
public:
    explicit UserAttributeFunction(const IBaseDialect* dialect);
    TString Format(const std::vector<TString>& args, bool inAggregate) const override;
    TString ValidateLocalArg(size_t index, const DataValue& value,
                             const std::vector<std::pair<size_t, DataValue>>& otherLocalArgs) const override;
};

class UserAttributeIncludesFunction : public UserRefFunction {
public:
    explicit UserAttributeIncludesFunction(const IBaseDialect* dialect);
    TString Format(const std::vector<TString>& args, bool inAggregate) const override;
    TString ValidateLocalArg(size_t index, const DataValue& value,
                             const std::vector<std::pair<size_t, DataValue>>& otherLocalArgs) const override;
};

// Flagged as an aggregate with "!" as the extra base argument, and IsMacro answers true, which is
// what marks it apart from the aggregates below.
class MacroFunction : public Expression::Function {
public:
    MacroFunction(const TString& name, Expression::Type returnType, const TString& formula,
                  std::vector<Expression::Type> argTypes)
        : Expression::Function(name, Expression::FN_AGGREGATE, returnType, formula, std::move(argTypes),
                               "!") {}
    bool IsMacro() const override { return true; }
};

// An aggregate whose literal argument is a fraction from 0 to 1 (a percentile, say).
class AggFunction : public Expression::Function {
public:
    // Unlike MacroFunction, the caller chooses the text passed as the base's extra argument.
    AggFunction(const TString& name, Expression::Type returnType, const TString& formula,
                std::vector<Expression::Type> argTypes, const TString& trailingText)
        : Expression::Function(name, Expression::FN_AGGREGATE, returnType, formula, std::move(argTypes),
                               trailingText) {}
    TString ValidateLocalArg(size_t index, const DataValue& value,
                             const std::vector<std::pair<size_t, DataValue>>& otherLocalArgs) const override;
};

// The formula "%1" writes its single argument unchanged, and the return type equals that
// argument's type, so the aggregate adds no SQL of its own; "%1" is also passed as the base's
// extra argument.
class SysAggregate : public Expression::Function {
public:
    explicit SysAggregate(Expression::Type type)
        : Expression::Function(Expression::SYSFN_AGGREGATE, Expression::FN_SYSTEM, type, "%1", {type}, "%1") {
    }
};

// Same pass-through formula and type rule as SysAggregate, but with the system disaggregate name
// and no extra base argument.
class SysDisggregate : public Expression::Function {
public:
    explicit SysDisggregate(Expression::Type type)
        : Expression::Function(Expression::SYSFN_DISAGGREGATE, Expression::FN_SYSTEM, type, "%1", {type}) {}
};

// A date function whose first argument names the date part; the dialect supplies the part's keyword and,
// for some pairs, a whole special formula.
class DatepartFunction : public Expression::Function {
public:
    // Flagged FN_DATEPART; the dialect pointer kept here lets Format ask the dialect for the
    // keyword or formula of the part named by the first argument.
    DatepartFunction(const IBaseDialect* dialect, const TString& name, Expression::Type returnType,
                     const TString& formula, std::vector<Expression::Type> argTypes)
        : Expression::Function(name, Expression::FN_DATEPART, returnType, formula, std::move(argTypes)),
          m_dialect(dialect) {}
    TString Format(const std::vector<TString>& args, bool inAggregate) const override;
    // Checks a literal argument given at position index, with the other literal arguments supplied
    // as index and value pairs.
    TString ValidateLocalArg(size_t index, const DataValue& value,
                             const std::vector<std::pair<size_t, DataValue>>& otherLocalArgs) const override;

private:
    const IBaseDialect* m_dialect;
};
