#!/usr/bin/env bash
# The check of the variables of static storage (tools/check-statics.sh) on small trees: each case is a unit
# compiled as the build compiles it, the list of program-wide state, and the report expected of the check
# ("" when every mutable variable is the open field or listed); then the program's own build, given as the
# argument, passes.
set -uo pipefail
script="$(dirname "$0")/../../tools/check-statics.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0
# shellcheck source=expectReport.sh
source "$(dirname "$0")/expectReport.sh"
compiler=${CXX:-c++}
tail=', weder im offenen Feld (gOpenField) noch in tools/program-wide-state.txt'

# check WHAT SOURCE LIST EXPECTED [FLAGS...]: src/foundation/Unit.cpp of SOURCE, built (with FLAGS) into the
# tree's build folder, with LIST as the list of program-wide state; the check reports EXPECTED and fails
# exactly when it reports.
check() {
  local what=$1 source=$2 list=$3 expected=$4 out status
  shift 4
  rm -rf "${tree:?}"/*
  mkdir -p "$tree"/src/foundation "$tree"/tools "$tree"/build/CMakeFiles/zefcore.dir/src/foundation
  printf '%s\n' "$source" >"$tree"/src/foundation/Unit.cpp
  printf '%s\n' "$list" >"$tree"/tools/program-wide-state.txt
  if ! "$compiler" -std=c++20 -O2 "$@" -c "$tree"/src/foundation/Unit.cpp \
    -o "$tree"/build/CMakeFiles/zefcore.dir/src/foundation/Unit.cpp.o; then
    echo "FAILED: $what: the case does not compile"
    failures=1
    return
  fi
  out=$("$script" "$tree"/build "$tree")
  status=$?
  expect_report "$what" "$expected" "$out" "$status"
}

# Constants, computed at start or not, references, and the open field pass.
check 'constants and the open field' '#include <string>
#include <vector>
struct OpenField { int count = 0; std::string name; };
OpenField gOpenField;
int &count = gOpenField.count;
namespace {
const std::string moduleName = std::string("Unit") + "Test";
constexpr int limits[] = {1, 2, 3};
const char *const caption = "Titel";
const std::vector<const char *> names = {"a", "b"};
}
const std::string &label()
{
    static const std::string text = moduleName + "!";
    return text;
}
int limit(int i) { return limits[i] + int(names.size()) + caption[0]; }' '' ''

# A mutable variable at namespace scope, of the unit, or of a function is named; so is a pointer to constants.
check 'mutable variables' '#include <string>
int counter = 1;
namespace {
std::string lastName;
const char *label = "x";
}
std::string &cache()
{
    static std::string kept;
    return kept;
}
void note(const std::string &s) { lastName = s; label = s.c_str(); ++counter; }
const char *shown() { return label; }' '' \
  "src/foundation/Unit.cpp: (anonymous namespace)::label: veränderliche Variable statischer Speicherdauer$tail
src/foundation/Unit.cpp: (anonymous namespace)::lastName: veränderliche Variable statischer Speicherdauer$tail
src/foundation/Unit.cpp: cache[abi:cxx11]()::kept: veränderliche Variable statischer Speicherdauer$tail
src/foundation/Unit.cpp: counter: veränderliche Variable statischer Speicherdauer$tail"

# Listed with its reason, a variable passes; an entry that names none of the unit's is refused, and so is a
# line without a reason.
check 'the list' '#include <vector>
namespace {
std::vector<int> connections;
}
void connect(int c) { connections.push_back(c); }' '# The program-wide state.
src/foundation/Unit.cpp (anonymous namespace)::connections -- the connections, opened once for the program
src/foundation/Unit.cpp (anonymous namespace)::gone -- once a cache
src/foundation/Unit.cpp counter' \
  'tools/program-wide-state.txt:4: keine Zeile "EINHEIT NAME -- GRUND"
tools/program-wide-state.txt:3: src/foundation/Unit.cpp (anonymous namespace)::gone: keine veränderliche Variable statischer Speicherdauer dieser Einheit'

# A thread's own variable is one of static storage as well (objdump marks it as no object).
check 'variables of a thread' '#include <string>
thread_local int perThread = 1;
namespace {
thread_local std::string lastName;
thread_local const std::string threadLabel = std::string("Faden") + "!";
}
int calls()
{
    static thread_local int count;
    return ++count + ++perThread + int(threadLabel.size());
}
void note(const std::string &s) { lastName = s; }' '' \
  "src/foundation/Unit.cpp: (anonymous namespace)::lastName: veränderliche Variable statischer Speicherdauer$tail
src/foundation/Unit.cpp: calls()::count: veränderliche Variable statischer Speicherdauer$tail
src/foundation/Unit.cpp: perThread: veränderliche Variable statischer Speicherdauer$tail"

# A variable is judged by what its section is, whatever its name: a mutable variable in a section an
# attribute names (one named as the compiler names its constants too) is named, and so is a pointer to
# constants there; a constant there passes, computed at start or not.
check 'variables in sections of their own' '#include <string>
__attribute__((section("zef_state"))) int counter = 1;
__attribute__((section("zef_zero"))) int zeroed;
__attribute__((section(".data.rel.ro.kept"))) int kept = 2;
__attribute__((section("zef_table"))) const int table[] = {1, 2};
const std::string title __attribute__((section("zef_names"))) = std::string("T") + "a";
__attribute__((section("zef_names"))) std::string lastTitle;
namespace {
__attribute__((section("zef_state"))) const char *label = "x";
}
const char *note(int i) { lastTitle = title; return label + counter++ + zeroed++ + kept++ + table[i]; }' '' \
  "src/foundation/Unit.cpp: (anonymous namespace)::label: veränderliche Variable statischer Speicherdauer$tail
src/foundation/Unit.cpp: counter: veränderliche Variable statischer Speicherdauer$tail
src/foundation/Unit.cpp: kept: veränderliche Variable statischer Speicherdauer$tail
src/foundation/Unit.cpp: lastTitle[abi:cxx11]: veränderliche Variable statischer Speicherdauer$tail
src/foundation/Unit.cpp: zeroed: veränderliche Variable statischer Speicherdauer$tail"

# Only a declaration in the variable's own scope tells its constancy: not a local constant of a function
# before it, nor a constant of another namespace or a static constant of another function by its name.
check 'declarations of the same name in other scopes' '#include <string>
int limit()
{
    const int counter = 3;
    static const std::string total = std::string("t") + "u";
    return counter + int(total.size());
}
namespace other {
const std::string lastName = std::string("x") + "y";
}
int counter = 1;
std::string total;
namespace {
std::string lastName;
}
struct Table
{
    static const std::string title;
    static std::string note;
};
const std::string Table::title = std::string("T") + "a";
std::string Table::note;
const std::string &label()
{
    static const std::string text = other::lastName + "!";
    return text;
}
std::string &edited()
{
    static std::string text;
    return text;
}
void note(const std::string &s) { lastName = s; edited() = s + Table::title; }' '' \
  "src/foundation/Unit.cpp: (anonymous namespace)::lastName: veränderliche Variable statischer Speicherdauer$tail
src/foundation/Unit.cpp: Table::note[abi:cxx11]: veränderliche Variable statischer Speicherdauer$tail
src/foundation/Unit.cpp: counter: veränderliche Variable statischer Speicherdauer$tail
src/foundation/Unit.cpp: edited[abi:cxx11]()::text: veränderliche Variable statischer Speicherdauer$tail
src/foundation/Unit.cpp: total[abi:cxx11]: veränderliche Variable statischer Speicherdauer$tail"

# A function's static is found in that function wherever it stands: in a namespace, a class (defined inside
# or outside it), a template, a lambda or a constructor whose initializers hold braces.
check 'statics of functions in their scopes' '#include <string>
#include <vector>
namespace tables {
std::string &named()
{
    static std::string name;
    return name;
}
const std::string &fixed()
{
    static const std::string name = std::string("f") + "x";
    return name;
}
}
struct Store
{
    Store() : values {1, 2}, size {2}
    {
        static int made;
        ++made;
    }
    std::vector<int> values;
    int size;
    std::string &inside()
    {
        static std::string kept;
        return kept;
    }
    int outside() const;
};
int Store::outside() const
{
    static int calls;
    return ++calls;
}
template<class T> T &slot()
{
    static T value;
    return value;
}
int counted()
{
    auto next = [] {
        static int count;
        return ++count;
    };
    return next() + slot<int>()++ + int(tables::named().size() + tables::fixed().size());
}
int use() { Store s; return s.outside() + int(s.inside().size()) + counted(); }' '' \
  "src/foundation/Unit.cpp: Store::Store()::made: veränderliche Variable statischer Speicherdauer$tail
src/foundation/Unit.cpp: Store::inside[abi:cxx11]()::kept: veränderliche Variable statischer Speicherdauer$tail
src/foundation/Unit.cpp: Store::outside() const::calls: veränderliche Variable statischer Speicherdauer$tail
src/foundation/Unit.cpp: counted()::{lambda}::operator()() const::count: veränderliche Variable statischer Speicherdauer$tail
src/foundation/Unit.cpp: slot<int>()::value: veränderliche Variable statischer Speicherdauer$tail
src/foundation/Unit.cpp: tables::named[abi:cxx11]()::name: veränderliche Variable statischer Speicherdauer$tail"

# An object whose symbols the check cannot read (one of -flto: GCC's holds only a marker, clang's is
# bitcode) is refused, and its unit's entries of the list are left unjudged; so is an object objdump cannot
# read, named.
unreadable='src/foundation/Unit.cpp: sein Objekt nennt keine Symbole, die die Prüfung lesen kann (ohne -flto bauen)'
compilers=("$compiler")
command -v clang++ >/dev/null && [[ $compiler != *clang* ]] && compilers+=(clang++)
for compiler in "${compilers[@]}"; do
  check "$compiler: an object of -flto" '#include <string>
int counter = 1;
namespace {
std::string lastName;
}
void note(const std::string &s) { lastName = s; ++counter; }' \
    'src/foundation/Unit.cpp counter -- counted for the program' "$unreadable" -flto
done
compiler=${compilers[0]}
check 'a broken object' 'int counter = 1;' 'src/foundation/Unit.cpp counter -- counted for the program' ''
object="$tree"/build/CMakeFiles/zefcore.dir/src/foundation/Unit.cpp.o
printf '\177ELF broken' >"$object"
out=$("$script" "$tree"/build "$tree" 2>/dev/null)
expect_report 'a broken object' "$script: objdump -h -t $object ist fehlgeschlagen; die Prüfung ist unvollständig" "$out" $?

# The program's own build.
if [[ -n ${1-} ]]; then
  out=$("$script" "$1")
  status=$?
  if ((status != 0)) || [[ -n $out ]]; then
    echo "FAILED: the program's build
$out"
    failures=1
  fi
fi
exit $failures
