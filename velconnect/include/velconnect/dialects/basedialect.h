#pragma once
// BaseDialect: the common base of every SQL dialect. It owns the dialect's class and version, its function
// table, the aggregations it supports and its date-part formulas; derived dialects fill these in their
// constructors through the protected builders and are immutable afterwards.

#include "velconnect/dialects/ibasedialect.h"

#include "core/sync.h"

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>

// A small table of factories by key, with one default factory for missing keys. Filled by the modules that
// define dialects, at start-up; read without a lock afterwards.
template <class Factory, class Key, class Hash = std::hash<Key>> class Registry {
public:
    explicit Registry(Factory defaultFactory = nullptr) : m_default(defaultFactory) {}
    void Register(const Key& key, Factory factory) { m_factories[key] = factory; }
    void Unregister(const Key& key) { m_factories.erase(key); }
    Factory Get(const Key& key) const {
        const auto it = m_factories.find(key);
        return it == m_factories.end() ? m_default : it->second;
    }

private:
    std::unordered_map<Key, Factory, Hash> m_factories;
    Factory m_default;
};

class VELCONNECT_EXPORT BaseDialect : public IBaseDialect {
public:
    // Writes literals the way most SQL databases read them (see the .cpp for the forms).
    class VELCONNECT_EXPORT DataValueFormatter : public IDataValueFormatter {
    public:
        explicit DataValueFormatter(const IBaseDialect& dialect) : m_dialect(dialect) {
            AllowAppending(typeid(DataValueFormatter));
        }
        ~DataValueFormatter() override;
        // Values inspected from now on are appended to `target` instead of becoming the result, so a
        // statement writer copies no text per value (null: back to the result). Only a formatter whose
        // class allows it appends; false when it does not.
        bool AppendTo(TString* target);
        void InspectSpecial(SpecialValue value, DataType type) override;
        void InspectBool(bool value) override;
        void InspectInt(int64_t value) override;
        void InspectReal(double value, int a, int b) override;
        void InspectDate(const DateTime& value) override;
        void InspectDatetime(const DateTime& value) override;
        void InspectTime(const Time& value) override;
        void InspectString(const Collation& collation, const TString& value) override;
        void InspectTuple(const std::vector<DataValue>& values) override;
        void InspectSpatial(const SpatialValue& value) override;
        const TString& GetResult() const override { return m_result; }

    protected:
        // A class that writes its values only through Output, Extend and Write calls this in its
        // constructor; a class derived from it that does not is never asked to append.
        void AllowAppending(const std::type_info& formatterClass) { m_appendingClass = &formatterClass; }
        // The text to add the value's pieces to: the emptied result, or the append target.
        TString& Output();
        // Room for `size` more characters of the value, to be written in place. Inline: a statement
        // writer asks for room several times per row.
        QChar* Extend(int size) { return m_target ? m_target->AppendRoom(size) : ExtendResult(size); }
        // The whole value at once.
        void Write(const QString& text);

        const IBaseDialect& m_dialect;
        TString m_result;

    private:
        QChar* ExtendResult(int size);

        TString* m_target = nullptr;
        const std::type_info* m_appendingClass = nullptr;
    };

    ~BaseDialect() override;                                        // 1
    const TString& GetDialectClass() const override;                // 2
    const VersionNumber& GetDialectVersion() const override;        // 3
    TString FormatDataValue(const DataValue& value) const override; // 4
    Expression::FunctionSet& GetFunctionSetMutable() const override;
    const Expression::IFunctionSet& GetFunctionSet() const override;
    const Expression::Function*
    TryResolveFunction(const TString& name, const std::vector<Expression::Type>& argTypes) const override;
    bool SupportsFunction(const TString& name,
                          const std::function<bool(const Expression::Function&)>& predicate) const override;
    const Expression::Function* ResolveDependentFunction(const Expression::FunctionReference& reference,
                                                         bool checkArgs) const override;
    bool SupportsDatepart(Expression::DateFunction df, Expression::DatePart dp) const override;
    bool SupportsStartOfWeek(Expression::DateFunction df, Expression::DatePart dp) const override;
    TString FormatInCase(Expression::Type resultType, Expression::Type caseType,
                         const std::vector<TString>& caseArgs, InCaseFormat format) const override;
    TString FormatCollationCast(const wchar_t* expr, const Collation& from,
                                const Collation& to) const override;
    TString GetCollationNameAsString(const Collation& collation) const override;
    TString PadDateParse(const TString& pattern, const TString& value) const override;
    const std::set<AggType>& GetSupportedAggTypes() const override;
    TString FormatDatepartString(Expression::DateFunction df, const TString& datePart) const override;
    TString FormatStartOfWeek(Expression::DateStartOfWeek sow) const override;
    TString GetSpecialDatepartFormula(Expression::DateFunction df, Expression::DatePart dp,
                                      bool customStartOfWeek) const override;
    TString GetSpecialDatepartFormula(Expression::DateFunction df, Expression::DatePart dp,
                                      Expression::DateStartOfWeek sow) const override;
    TString FormatICUDateFormat(const TString& pattern) const override;
    std::unique_ptr<ICUDateFormatConverter> MakeDateFormatConverter() const override;
    TString FormatStringLiteralColumn(const TString& text) const override;
    TString FormatTaggedQueryString(const TString& query, const QueryTag& tag) const override;
    Interface::Dialect& GetInterface(Interface::Dialect& request) const override;
    TString FormatIsConnectedProbeQuery() const override;
    const wchar_t* GetIsolationLevelString(Connect::IsolationLevel level) const override;
    TString FormatSetIsolationLevel(Connect::IsolationLevel level) const override;

    // Date-part support without a dialect at hand.
    static bool SupportsDatepartDefault(Expression::DateFunction df, Expression::DatePart dp);
    static bool SupportsDatepart(const std::string& dialectName, Expression::DateFunction df,
                                 Expression::DatePart dp);
    // Logs "UnsISO8601" for a (dialect, function, part) at most once every three seconds.
    static void LogNonSupportedDatePart(const std::string& dialectName, Expression::DateFunction df,
                                        Expression::DatePart dp);

    static TString IndentLines(const TString& text);

    using AttributeMap = std::unordered_map<TString, TString>;
    using DialectFactory = const IBaseDialect* (*)(const VersionNumber&);
    using FullDialectFactory = const IBaseDialect* (*)(const AttributeMap& attributes, const VersionNumber&);

    // The dialect of a class and version: the dialect registry's best match, else this class's entry in
    // sDialects ("SQLite" is looked up as "genericodbc"), else the registry's best match for that class.
    // When nothing is found: null, or with `throwIfMissing` a ConnectivityException of type
    // DataSourceClassMissing.
    static const IBaseDialect* GetDialect(const TString& dialectClass, const VersionNumber& version,
                                          bool throwIfMissing);
    // The sFullDialects entry of the attributes' "class", given the whole map; else as above by class.
    static const IBaseDialect* GetDialect(const AttributeMap& attributes, const VersionNumber& version,
                                          bool throwIfMissing);

    // Per-class factories of modules that make dialects without the registry. Empty when the library loads.
    static Registry<DialectFactory, TString> sDialects;
    static Registry<FullDialectFactory, TString> sFullDialects;
    // The priority of sm_critsec among the process's class locks; modules that take it pass this value.
    static constexpr int sm_csClassPriority = 14;
    // A class-wide lock for modules that build dialects lazily; the library itself never takes it.
    static TRecursiveMutex sm_critsec;

protected:
    BaseDialect(const TString& dbClass, const VersionNumber& version);

    void SetDbClass(const TString& dbClass);
    void SetVersion(const VersionNumber& version);
    void SetStartOfWeekSupport(bool supported);

    void AddFunction(std::shared_ptr<const Expression::Function> fn, bool replace);
    void AddFunctions(const std::vector<std::shared_ptr<const Expression::Function>>& fns);
    void AddFunction0(const TString& name, unsigned flags, Expression::Type returnType,
                      const TString& formula, bool replace);
    void AddFunction1(const TString& name, unsigned flags, Expression::Type returnType,
                      const TString& formula, Expression::Type a1, bool replace);
    void AddFunction2(const TString& name, unsigned flags, Expression::Type returnType,
                      const TString& formula, Expression::Type a1, Expression::Type a2, bool replace);
    void AddFunction3(const TString& name, unsigned flags, Expression::Type returnType,
                      const TString& formula, Expression::Type a1, Expression::Type a2, Expression::Type a3,
                      bool replace);
    void AddFunction4(const TString& name, unsigned flags, Expression::Type returnType,
                      const TString& formula, Expression::Type a1, Expression::Type a2, Expression::Type a3,
                      Expression::Type a4, bool replace);
    void AddFunctionInt0(const TString& name, unsigned flags, const TString& formula, bool replace);
    void AddFunctionInt1(const TString& name, unsigned flags, const TString& formula, bool replace);
    void AddFunctionInt2(const TString& name, unsigned flags, const TString& formula, bool replace);
    void AddFunctionReal0(const TString& name, unsigned flags, const TString& formula, bool replace);
    void AddFunctionReal1(const TString& name, unsigned flags, const TString& formula, bool replace);
    void AddFunctionReal2(const TString& name, unsigned flags, const TString& formula, bool replace);
    void AddFunctionAgg(const TString& name, unsigned flags, Expression::Type returnType,
                        const TString& formula, const TString& trailingText, Expression::Type argType,
                        bool replace);
    void AddFunctionAgg2(const TString& name, unsigned flags, Expression::Type returnType,
                         const TString& formula, const TString& trailingText, Expression::Type arg1,
                         Expression::Type arg2, bool replace);
    void AddTableFunction(std::shared_ptr<const Expression::TableFunction> fn, bool replace);
    void AddSupportedAgg(AggType agg);
    void RemoveFunctions(const TString& name, bool allOverloads,
                         const std::vector<Expression::Type>& argTypes);

    // Date-part functions: a leading literal argument names the date part.
    void AddDatepartFunction1(const TString& name, Expression::Type returnType, const TString& formula,
                              Expression::Type arg, bool replace);
    void AddDatepartFunction2(const TString& name, Expression::Type returnType, const TString& formula,
                              Expression::Type arg1, Expression::Type arg2, bool replace);
    void AddDatepartFunction(const TString& name, Expression::Type returnType, const TString& formula,
                             std::vector<Expression::Type>& argTypes, bool replace);
    void MaybeAddDatepartFunctionOverloadWithStartOfWeekArg(const TString& name, Expression::Type returnType,
                                                            const TString& formula,
                                                            std::vector<Expression::Type>& argTypes,
                                                            bool replace);
    void AddSpecialDatepartFormula(Expression::DateFunction df, Expression::DatePart dp,
                                   const TString& formula);
    void AddSpecialDatepartFormulaForCustomSOW(Expression::DateFunction df, Expression::DatePart dp,
                                               const TString& formula);
    bool HasSpecialDatepartFormula(Expression::DateFunction df, Expression::DatePart dp) const;
    void ClearSpecialDatePartFormulas();
    void RemoveSpecialDatePartFormulas(Expression::DateFunction df, Expression::DatePart dp,
                                       bool customStartOfWeek);

    // Conditional shapes shared by the dialects. IIF formulas take %1 condition, %2 then, %3 else.
    static TString FormatIfThenElse_CASE(const std::vector<TString>& args);
    static TString FormatIfThenElse_IIF(const TString& formula, const std::vector<TString>& args);
    static TString FormatIfThenElse_BalancedIIF(const TString& formula, const std::vector<TString>& exprs);
    static TString FormatSimpleCase_CASE(const std::vector<TString>& args);
    static TString FormatSimpleCase_IIF(const TString& formula, const Expression::Function* equals,
                                        const std::vector<TString>& caseArgs);
    static TString FormatSimpleCase_BalancedIIF(const TString& formula, const Expression::Function* equals,
                                                const std::vector<TString>& caseArgs);

private:
    struct Impl;
    Impl* m_pImpl;
};
