/*
 * Identity functions that write the current user's name, domain, display name, group membership
 * and attributes into the generated SQL as literals when it is formatted, together with argument
 * checks for the attribute and aggregate functions. Each Format asks QueryIdentityContext or
 * AttributeBasedAccessControl for current values and formats them through the owning dialect, so
 * the SQL holds constants worked out for the user at that moment. Principal names are read as
 * DOMAIN\account and split at the first backslash.
 */
#include "dialectfunctions.h"

#include "core/strings.h"

namespace {
// "CORP\alice" gives "alice"; a name without a backslash is returned whole.
TString AfterFirstBackslash(const TString& name) {
    const int at = name.indexOf('\\');
    return at < 0 ? name : name.mid(at + 1);
}

// "CORP\alice" gives "CORP"; a name without a backslash has no domain and gives an empty string.
TString BeforeFirstBackslash(const TString& name) {
    const int at = name.indexOf('\\');
    return at < 0 ? TString() : name.left(at);
}

TString InvalidArgument(const DataValue& value, const TString& functionName) {
    return LookupTFmtStr(CoreStrings::IDS_INVALID_ARGUMENT).arg(value.AsString()).arg(functionName);
}
} // namespace

IBaseDialect::~IBaseDialect() = default;

// Without a resolver, every identity function acts for the anonymous user.
IdentityPrincipal UserRefFunction::CurrentPrincipal() {
    const IdentityResolver* resolver = QueryIdentityContext::GetResolver();
    return resolver ? resolver->GetCurrentPrincipal() : IdentityPrincipal::AnonymousUser();
}

// The one-argument constructors register the standard identity name with FN_IDENTITY; the named
// forms register a caller-chosen name with FN_SYSTEM.
UserNameFunction::UserNameFunction(const IBaseDialect* dialect)
    : UserRefFunction(dialect, Expression::USERFN_USERNAME, Expression::FN_IDENTITY, Expression::TYPE_STR,
                      {}) {}
UserNameFunction::UserNameFunction(const IBaseDialect* dialect, const TString& name)
    : UserRefFunction(dialect, name, Expression::FN_SYSTEM, Expression::TYPE_STR, {}) {}

TString UserNameFunction::Format(const std::vector<TString>&, bool) const {
    return m_dialect->QuoteStringLiteral(AfterFirstBackslash(CurrentPrincipal().GetName()));
}

UserDomainFunction::UserDomainFunction(const IBaseDialect* dialect)
    : UserRefFunction(dialect, Expression::USERFN_USERDOMAIN, Expression::FN_IDENTITY, Expression::TYPE_STR,
                      {}) {}

TString UserDomainFunction::Format(const std::vector<TString>&, bool) const {
    return m_dialect->QuoteStringLiteral(BeforeFirstBackslash(CurrentPrincipal().GetName()));
}

IsUserNameFunction::IsUserNameFunction(const IBaseDialect* dialect)
    : UserRefFunction(dialect, Expression::USERFN_ISUSERNAME, Expression::FN_IDENTITY, Expression::TYPE_BOOL,
                      {Expression::TYPE_LITERAL}) {}
IsUserNameFunction::IsUserNameFunction(const IBaseDialect* dialect, const TString& name)
    : UserRefFunction(dialect, name, Expression::FN_SYSTEM, Expression::TYPE_BOOL,
                      {Expression::TYPE_LITERAL}) {}

// The argument is compared as a principal, not as text, so equality follows IdentityPrincipal's
// own rules.
TString IsUserNameFunction::Format(const std::vector<TString>& args, bool) const {
    const IdentityPrincipal principal = CurrentPrincipal();
    TString name = args.empty() ? TString() : args[0];
    // A bare account is taken to be in the principal's own domain.
    if (!name.contains('\\')) {
        const int at = principal.GetName().indexOf('\\');
        // With principal "CORP\alice", the argument "bob" becomes "CORP\bob"; if the principal has
        // no domain, the bare name is used unchanged.
        if (at >= 0)
            name = principal.GetName().left(at + 1) + name;
    }
    return m_dialect->FormatTrueFalse(IdentityPrincipal::MakeUser(name) == principal);
}

FullNameFunction::FullNameFunction(const IBaseDialect* dialect)
    : UserRefFunction(dialect, Expression::USERFN_FULLNAME, Expression::FN_IDENTITY, Expression::TYPE_STR,
                      {}) {}

TString FullNameFunction::Format(const std::vector<TString>&, bool) const {
    return m_dialect->QuoteStringLiteral(CurrentPrincipal().GetDisplayName());
}

IsFullNameFunction::IsFullNameFunction(const IBaseDialect* dialect)
    : UserRefFunction(dialect, Expression::USERFN_ISFULLNAME, Expression::FN_IDENTITY, Expression::TYPE_BOOL,
                      {Expression::TYPE_LITERAL}) {}

TString IsFullNameFunction::Format(const std::vector<TString>& args, bool) const {
    const TString wanted = args.empty() ? TString() : args[0];
    return m_dialect->FormatTrueFalse(CurrentPrincipal().GetDisplayName() == wanted);
}

IsMemberOfFunction::IsMemberOfFunction(const IBaseDialect* dialect)
    : UserRefFunction(dialect, Expression::USERFN_ISMEMBEROF, Expression::FN_IDENTITY, Expression::TYPE_BOOL,
                      {Expression::TYPE_LITERAL}) {}

TString IsMemberOfFunction::Format(const std::vector<TString>& args, bool) const {
    const IdentityResolver* resolver = QueryIdentityContext::GetResolver();
    // False when no resolver is set or no group name was given, so the check cannot be satisfied
    // without identity context.
    const bool member =
        resolver && !args.empty() &&
        resolver->IsMemberOf(resolver->GetCurrentPrincipal(), IdentityPrincipal::MakeGroup(args[0]));
    return m_dialect->FormatTrueFalse(member);
}

UserAttributeFunction::UserAttributeFunction(const IBaseDialect* dialect)
    : UserRefFunction(dialect, Expression::USERFN_ATTRIBUTE, Expression::FN_IDENTITY, Expression::TYPE_STR,
                      {Expression::TYPE_LITERAL}) {}

TString UserAttributeFunction::Format(const std::vector<TString>& args, bool) const {
    const boost::optional<TString> value =
        AttributeBasedAccessControl::GetUserAttribute(args.empty() ? TString() : args[0]);
    // A missing attribute becomes a string-typed NULL rather than an empty literal.
    return value ? m_dialect->QuoteStringLiteral(*value) : m_dialect->FormatNULL(DataType::String);
}

TString UserAttributeFunction::ValidateLocalArg(size_t index, const DataValue& value,
                                                const std::vector<std::pair<size_t, DataValue>>&) const {
    // Only index 0 is accepted, and only as a non-null string; a value at any other index is
    // reported as invalid.
    if (index == 0 && value.GetType() == DataType::String && !value.IsNull())
        return {};
    return InvalidArgument(value, GetName());
}

UserAttributeIncludesFunction::UserAttributeIncludesFunction(const IBaseDialect* dialect)
    : UserRefFunction(dialect, Expression::USERFN_ATTRIBUTEINCLUDES, Expression::FN_IDENTITY,
                      Expression::TYPE_BOOL, {Expression::TYPE_LITERAL, Expression::TYPE_STR}) {}

TString UserAttributeIncludesFunction::Format(const std::vector<TString>& args, bool) const {
    const std::vector<TString> values =
        AttributeBasedAccessControl::GetUserAttributeValues(args.empty() ? TString() : args[0]);
    // A user with no values for the attribute gets FALSE, since an empty IN list would not be
    // valid SQL.
    if (values.empty() || args.size() < 2)
        return m_dialect->FormatTrueFalse(false);
    std::vector<TString> quoted;
    quoted.reserve(values.size());
    for (const TString& v : values)
        quoted.push_back(m_dialect->QuoteStringLiteral(v));
    // With values {a, b}, this gives "(expr IN ('a', 'b'))", where expr is the second argument's
    // SQL and the values are quoted by the dialect.
    return TFormatString("(%1 IN (%2))").arg(args[1]).arg(TString::Join(quoted, ", "));
}

TString
UserAttributeIncludesFunction::ValidateLocalArg(size_t index, const DataValue& value,
                                                const std::vector<std::pair<size_t, DataValue>>&) const {
    // Both the attribute name and the compared value must be non-null string constants.
    if (index <= 1 && value.GetType() == DataType::String && !value.IsNull())
        return {};
    return InvalidArgument(value, GetName());
}

TString AggFunction::ValidateLocalArg(size_t index, const DataValue& value,
                                      const std::vector<std::pair<size_t, DataValue>>&) const {
    // Any constant argument must be numeric and within [0, 1]: 0.5 passes, while 1.2 or a
    // non-number is reported with its index and the function name.
    bool ok = false;
    const double v = value.AsReal(&ok);
    if (ok && v >= 0.0 && v <= 1.0)
        return {};
    return LookupTFmtStr(CoreStrings::IDS_ARGUMENT_OUT_OF_RANGE_0_1)
        .arg(static_cast<unsigned long>(index))
        .arg(GetName());
}
