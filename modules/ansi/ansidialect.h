/*
 * Declares AnsiDialect, the dialect the generic ODBC class registers. It overrides BaseDialect's
 * formatting hooks with standard SQL forms and makes the base class's table and date-part builders
 * public through using-declarations.
 */
#pragma once
// AnsiDialect: BaseDialect completed with standard SQL (double-quoted identifiers, CASE conditionals,
// EXTRACT date parts). It adds no functions of its own, so its table is the one every dialect starts with.

#include "velconnect/dialects/basedialect.h"

class AnsiDialect : public BaseDialect {
public:
    // The defaults give a plain "ansi" dialect with an empty VersionNumber. Explicit stops a bare
    // class name string from converting to a dialect.
    explicit AnsiDialect(const TString& dbClass = "ansi", const VersionNumber& version = VersionNumber());

    // Returns true for every type, so callers may always use FormatSimpleCase and
    // FormatIfThenElse, both rendered as CASE.
    bool SupportsConditional(Expression::Type type) const override;
    TString FormatSimpleCase(Expression::Type resultType, Expression::Type caseType,
                             const std::vector<TString>& args) const override;
    TString FormatIfThenElse(Expression::Type resultType, const std::vector<TString>& args) const override;
    // The date function is ignored; only the date part chooses the keyword.
    TString FormatDatepart(Expression::DateFunction df, Expression::DatePart dp) const override;
    // The qualified overload quotes each part through the single-name one and joins the results
    // with dots.
    TString QuoteIdentifier(const QualifiedName& name) const override;
    TString QuoteIdentifier(const TString& name) const override;
    TString QuoteStringLiteral(const TString& text) const override;
    TString MangleIdentifier(const TString& name) const override;
    // The type is ignored: every NULL renders as the bare keyword.
    TString FormatNULL(DataType type) const override;
    TString FormatTrueFalse(bool value) const override;
    // expr is spliced unparenthesised into CASE WHEN, so it must be a complete condition; value
    // picks whether true maps to 1 or to 0.
    TString FormatBoolAsValue(TString expr, bool value) const override;
    std::unique_ptr<IDataValueFormatter> MakeDataValueFormatter() const override;

    // Lets tests and hosts build on the table the way derived dialects do.
    using BaseDialect::AddDatepartFunction;
    using BaseDialect::AddDatepartFunction1;
    using BaseDialect::AddDatepartFunction2;
    using BaseDialect::AddFunction;
    using BaseDialect::AddFunction0;
    using BaseDialect::AddFunction1;
    using BaseDialect::AddFunction2;
    using BaseDialect::AddFunctionAgg;
    using BaseDialect::AddFunctionAgg2;
    using BaseDialect::AddFunctionInt1;
    using BaseDialect::AddFunctionReal2;
    using BaseDialect::AddSpecialDatepartFormula;
    using BaseDialect::AddSpecialDatepartFormulaForCustomSOW;
    using BaseDialect::AddSupportedAgg;
    using BaseDialect::AddTableFunction;
    using BaseDialect::ClearSpecialDatePartFormulas;
    using BaseDialect::FormatIfThenElse_BalancedIIF;
    using BaseDialect::FormatIfThenElse_CASE;
    using BaseDialect::FormatIfThenElse_IIF;
    using BaseDialect::FormatSimpleCase_BalancedIIF;
    using BaseDialect::FormatSimpleCase_CASE;
    using BaseDialect::FormatSimpleCase_IIF;
    using BaseDialect::HasSpecialDatepartFormula;
    using BaseDialect::RemoveFunctions;
    using BaseDialect::RemoveSpecialDatePartFormulas;
    using BaseDialect::SetStartOfWeekSupport;
};
