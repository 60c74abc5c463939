/*
 * Keeps the script's variables by name, together with the current call's status, value and
 * parameters, and resolves the integer references used to reach them. Status, value, the parameter
 * count and each parameter have fixed references; named variables get references from
 * kFirstVariableRef on, in the order ReferenceOf first sees them, and a name keeps its reference.
 * Read, Target, ListAt and TextAt resolve a reference. A parameter that names a variable resolves
 * to that variable, and a literal parameter resolves to its own copy in params. BeginCall replaces
 * params and clears status and value, so it has to come before a call's references are resolved.
 */
#include "state.h"

#include <algorithm>
#include <new>

#include "host/callbacks.h"

namespace vhost {

// operator[] creates an empty Value for an unknown name, so each caller of Variable creates the
// variable.
Value& HostState::Variable(const std::string& name) { return variables[name]; }

HostList& HostState::List(const std::string& name) {
    Value& v = Variable(name);
    // Any value that is not a list, or a list with no storage, is replaced by a new empty list.
    if (v.kind != Value::kList || !v.list) v = Value::NewList();
    return *v.list;
}

// Returns 0 for a name without a reference. The line-number and error variables are created on
// demand when the options define them; any other name must already exist. Asking again for the
// same name gives the same reference.
int16_t HostState::ReferenceOf(const std::string& name) {
    if (name == kLineNumberName) {
        if (!options.defineLineNumber) return 0;
        Variable(name);
    } else if (name == kErrorName) {
        if (!options.defineErrorVariable) return 0;
        Variable(name);
    } else if (variables.count(name) == 0) {
        return 0;
    }
    const auto it = std::find(variableOfRef.begin(), variableOfRef.end(), name);
    const size_t index = static_cast<size_t>(it - variableOfRef.begin());
    if (it == variableOfRef.end()) {
        // The first reference past INT16_MAX would not fit in 16 bits, so such a name gets 0 and
        // is not recorded.
        if (kFirstVariableRef + index > INT16_MAX) return 0;  // references are 16-bit
        variableOfRef.push_back(name);
    }
    return static_cast<int16_t>(kFirstVariableRef + index);
}

// scratch holds the parameter count, which has no stored Value. Unlike Target, Read creates no
// named variable and returns null for a reference whose name is no longer in the map.
const Value* HostState::Read(int32_t ref, Value* scratch) {
    if (ref == kRefStatus) return &status;
    if (ref == kRefValue) return &value;
    if (ref == kRefParamCount) {
        *scratch = Value::Num(static_cast<double>(params.size()));
        return scratch;
    }
    if (ref >= kRefParam1 && ref < kRefParam1 + static_cast<int32_t>(params.size())) {
        const Arg& a = params[static_cast<size_t>(ref - kRefParam1)];
        if (!a.isVariable) return &a.literal;
        return &Variable(a.variable);
    }
    if (ref >= kFirstVariableRef &&
        ref < kFirstVariableRef + static_cast<int32_t>(variableOfRef.size())) {
        const auto it = variables.find(variableOfRef[static_cast<size_t>(ref - kFirstVariableRef)]);
        if (it != variables.end()) return &it->second;
    }
    return nullptr;
}

// Unlike Read, Target creates a missing named variable, and it gives no target for the parameter
// count.
Value* HostState::Target(int32_t ref) {
    if (ref == kRefStatus) return &status;
    if (ref == kRefValue) return &value;
    if (ref >= kRefParam1 && ref < kRefParam1 + static_cast<int32_t>(params.size())) {
        Arg& a = params[static_cast<size_t>(ref - kRefParam1)];
        if (!a.isVariable) return &a.literal;
        return &Variable(a.variable);
    }
    if (ref >= kFirstVariableRef &&
        ref < kFirstVariableRef + static_cast<int32_t>(variableOfRef.size()))
        return &Variable(variableOfRef[static_cast<size_t>(ref - kFirstVariableRef)]);
    return nullptr;
}

HostList* HostState::ListAt(int32_t ref) {
    std::string name;
    if (ref >= kRefParam1 && ref < kRefParam1 + static_cast<int32_t>(params.size())) {
        const Arg& a = params[static_cast<size_t>(ref - kRefParam1)];
        // A literal parameter's text names the list, so a text argument such as 'rows' reaches the
        // variable rows.
        name = a.isVariable ? a.variable : a.literal.ToString();
    } else if (ref >= kFirstVariableRef &&
               ref < kFirstVariableRef + static_cast<int32_t>(variableOfRef.size())) {
        name = variableOfRef[static_cast<size_t>(ref - kFirstVariableRef)];
    }
    if (name.empty()) return nullptr;
    return &List(name);
}

std::string HostState::TextAt(int32_t ref) {
    Value scratch;
    const Value* v = Read(ref, &scratch);
    return v ? v->ToString() : std::string();
}

void HostState::SetLineCount(HostList& list, int32_t count) {
    // The count is clamped to the range from 0 to maxListLines, so -5 gives 0. If the resize runs
    // out of memory the list keeps its old lines, and the line-number variable reports the size
    // the list really has.
    const int32_t wanted = std::max(0, std::min(count, options.maxListLines));
    try {
        list.lines.resize(static_cast<size_t>(wanted));
    } catch (const std::bad_alloc&) {
        // Keeps what it had; "#LN" tells the external how many lines there are.
    }
    Variable(kLineNumberName) = Value::Num(list.LineCount());
}

void HostState::BeginCall(int32_t position, const std::vector<Arg>& args) {
    params = args;
    packageId = position;
    status = Value();
    value = Value();
    // "EX_EXT_ERROR" is the application's variable: the host leaves it alone,
    // so a value function, which does not write it, leaves what the last
    // command wrote.
}

}  // namespace vhost
