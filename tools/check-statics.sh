#!/usr/bin/env bash
# Lists every mutable variable of static storage in src/ (at namespace scope, a unit's own, a static of a
# function, a thread's own too) from the objects of a build, and fails on each that is neither the open field
# (gOpenField, which holds everything of the open field and its last run) nor on the list of program-wide
# state, tools/program-wide-state.txt, with its reason. So a global added by oversight is named here: it
# belongs in the open field, or on the list with the reason why it outlives a field.
#
# The objects are read as the layer check reads them: their symbol tables, each variable once by its symbol,
# all objects in one run of objdump -h -t. A symbol is judged by what its section is, as the object's section
# headers say, whatever the section's name (the compiler's own or one an attribute names): a variable of
# static storage stands in a section that is loaded and may be written (a thread's own too, where objdump
# marks it as no object); what stands in a read-only section is constant. A section that only the loading
# of the program writes (.data.rel.ro) may be written as the object has it, so what stands there is judged
# as in .data. Every symbol the compiler makes for itself (guard variables, type information, tables of
# virtual functions) is constant. An object whose symbols the check cannot read (one of -flto: clang's
# bitcode, GCC's holding only its marker __gnu_lto_slim) is refused, not read as one that holds nothing.
# A constant whose value is computed at start (a `const QString`) stands in .bss like a mutable one; so a
# variable's constancy is read from its declaration in the sources: the unit's own file, or for a name
# defined in a header (an inline variable, a static of an inline function) the headers of src/. Only a
# declaration in the variable's own scope counts: for one at namespace scope or a static member, at that
# namespace or class (as its demangled name says, a name written with its qualifiers too), never one inside
# a function; for a function's static, a static inside that function. Each file is read once, its braces
# sorted into namespaces, classes, functions and the rest. Outside template arguments the type must say
# const (for the variable itself: `const char *p` is a mutable pointer, `char *const p` a constant one) or
# constexpr (attributes say nothing of it); a reference cannot be bound anew and holds no state of its own. A
# variable whose declaration is not found counts as mutable, and so does one with a declaration in its scope
# that is not constant.
#
# Usage: check-statics.sh BUILD [TREE]   (TREE holds src/ and tools/program-wide-state.txt; default the
# tree beside this script). Prints one line per variable (or list entry, or object) at fault and exits 1 if
# any.
set -uo pipefail
build=${1:?Aufruf: check-statics.sh BUILD [TREE]}
tree=${2:-$(dirname "$0")/..}
for tool in objdump c++filt perl; do
  command -v "$tool" >/dev/null || {
    echo "$0: das Werkzeug $tool fehlt; die Prüfung ist nicht möglich"
    exit 1
  }
done
work=$(mktemp -d) || exit 1
# shellcheck disable=SC2064
trap "rm -rf '$work'" EXIT
perl -w - "$build" "$tree" "$0" "$work" <<'PERL'
use strict;
my ($build, $tree, $script, $work) = @ARGV;
my $list_name = 'tools/program-wide-state.txt';
my @report;

# The objects of src/: CMake keeps the object of src/<path> as CMakeFiles/<target>.dir/src/<path>.o.
my @objects;
my @dirs = glob("$build/CMakeFiles/*.dir/src");
sub walk {
    my ($dir) = @_;
    opendir(my $dh, $dir) or return;
    for my $entry (sort readdir $dh) {
        next if $entry =~ /^\.\.?$/;
        my $path = "$dir/$entry";
        if (-d $path) { walk($path); }
        elsif ($entry =~ /\.o$/) { push @objects, $path; }
    }
    closedir $dh;
}
walk($_) for @dirs;
if (!@objects) {
    print "$build: keine Objekte von src/ gefunden (erst bauen)\n";
    exit 1;
}

# The units built, and which objects are ELF files: an object that is none (LLVM's bitcode of -flto) names no
# symbols objdump can read.
my %unit_of_object;
my %built_units;
my %unread;    # the units whose objects the check could not read
my @elf;
my $unreadable = 'sein Objekt nennt keine Symbole, die die Prüfung lesen kann (ohne -flto bauen)';
for my $object (@objects) {
    (my $unit = $object) =~ s{^.*?/CMakeFiles/[^/]+\.dir/}{};
    $unit =~ s/\.o$//;
    next unless -f "$tree/$unit";
    $built_units{$unit} = 1;
    $unit_of_object{$object} = $unit;
    my $magic = '';
    if (open(my $fh, '<:raw', $object)) {
        read($fh, $magic, 4);
        close $fh;
    }
    if ($magic eq "\x7fELF") { push @elf, $object; }
    else { push @report, "$unit: $unreadable"; $unread{$unit} = 1; }
}

# The sources as the compiler reads them for declarations: comments, the insides of literals and the
# preprocessor's lines taken out.
my %text;
sub source_text {
    my ($file) = @_;
    return $text{$file} if exists $text{$file};
    open(my $fh, '<', "$tree/$file") or return $text{$file} = '';
    local $/;
    my $s = <$fh>;
    close $fh;
    $s =~ s{R"(\w*)\((.*?)\)\1"}{""}gs;
    $s =~ s{//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'}{ my $m = $&; $m =~ /^["']/ ? substr($m,0,1) x 2 : ($m =~ /^\/\*/ ? ' ' : '') }gse;
    $s =~ s{^[ \t]*#(?:[^\n]*\\\n)*[^\n]*}{}mg;
    return $text{$file} = $s;
}

# The headers of src/, where a name the units do not declare is looked for.
my @headers;
sub find_headers {
    my ($dir) = @_;
    opendir(my $dh, "$tree/$dir") or return;
    for my $entry (sort readdir $dh) {
        next if $entry =~ /^\.\.?$/;
        if (-d "$tree/$dir/$entry") { find_headers("$dir/$entry"); }
        elsif ($entry =~ /\.h$/) { push @headers, "$dir/$entry"; }
    }
    closedir $dh;
}

# The data symbols of each object: (unit, mangled name), from one objdump over all objects (in pieces only
# where the command line would grow too long), which gives each object's section headers before its
# symbols.
my %unit_of;    # mangled -> first unit that defines it
my %units_of;   # mangled -> { unit => 1 }
my %listed_by_objdump;
my @pieces = ([]);
my $length = 0;
for my $object (@elf) {
    if ($length > 100000) { push @pieces, []; $length = 0; }
    push @{$pieces[-1]}, $object;
    $length += length($object) + 1;
}
@pieces = grep { @$_ } @pieces;
# objdump writes into files while the sources are read, which takes about as long.
my @dumps;
for my $piece (@pieces) {
    my $dump = "$work/symbols" . @dumps;
    my $pid = fork() // die "$script: fork: $!\n";
    if (!$pid) {
        open(STDOUT, '>', $dump) or exit 127;
        exec('objdump', '-h', '-w', '-t', '--', @$piece) or exit 127;
    }
    push @dumps, [$piece, $dump, $pid];
}
find_headers('src');
source_text($_) for sort(keys %built_units), @headers;
for my $dumped (@dumps) {
    my ($piece, $dump, $pid) = @$dumped;
    waitpid($pid, 0);
    my $status = $?;
    open(my $fh, '<', $dump) or die "$script: $dump: $!\n";
    my ($object, $unit, $slim) = ('', '', 0);
    # The object's sections that hold variables: loaded, and not read only. (Of several sections of one name,
    # in groups of their own, one that may be written is enough.)
    my %writable;
    my $in_sections = 0;
    my $finish = sub { if ($slim) { push @report, "$unit: $unreadable"; $unread{$unit} = 1; } };
    while (my $line = <$fh>) {
        chomp $line;
        if (index($line, 'file format') >= 0 && $line =~ /^(.+):\s+file format \S+$/ && exists $unit_of_object{$1}) {
            $finish->();
            ($object, $unit, $slim) = ($1, $unit_of_object{$1}, 0);
            %writable = ();
            $listed_by_objdump{$object} = 1;
            next;
        }
        if ($line eq 'Sections:' || $line eq 'SYMBOL TABLE:') {
            $in_sections = $line eq 'Sections:';
            next;
        }
        if ($in_sections) {
            # "IDX NAME SIZE VMA LMA OFFSET ALIGN FLAGS", the flags (after the alignment, "2**3") separated by
            # commas. Only the few sections that may be written are looked at further.
            my $align = rindex($line, ' 2**');
            next if $align < 0;
            my $flags = substr($line, $align + 4);
            next unless index($flags, 'ALLOC') >= 0 && index($flags, 'READONLY') < 0 && index($flags, 'CODE') < 0;
            $writable{$1} = 1 if $line =~ /^\s*\d+ (.+?)\s+[0-9a-f]+\s+[0-9a-f]+\s+[0-9a-f]+\s+[0-9a-f]+\s+2\*\*\d+\s/;
            next;
        }
        # GCC's object of -flto holds the intermediate code for the link and only this marker.
        $slim = 1 if $line =~ /\s__gnu_lto_slim$/;
        # "VALUE FLAGS SECTION\tSIZE [.hidden] NAME", in a section that holds variables (the section, between
        # the flags and the tab, looked up first: most symbols are functions).
        my ($tab, $start) = (index($line, "\t"), index($line, ' ') + 9);
        next if $tab < $start || !$writable{substr($line, $start, $tab - $start)};
        next unless $line =~ /^[0-9a-f]+ (.{7}) ([^\t]+)\t[0-9a-f]+\s+(?:\.hidden\s+|\.protected\s+|\.internal\s+)?(\S+)$/;
        my ($flags, $name) = ($1, $3);
        # Functions, files and sections are no variables; a thread's own variable is marked as none of them.
        next if substr($flags, 6, 1) =~ /[Ff]/ || substr($flags, 5, 1) eq 'd';
        next if $name =~ /^(?:_ZGV|_ZTV|_ZTI|_ZTS|_ZTT|_ZTH|_ZTW|DW\.ref\.|\.L|__)/;
        next if $name eq 'qt_version_tag_use';
        # A unit's own symbol (local) is another variable in each unit that has one of its name.
        my $key = substr($flags, 0, 1) eq 'l' ? "$unit\t$name" : $name;
        $unit_of{$key} //= $unit;
        $units_of{$key}{$unit} = 1;
    }
    $finish->();
    close $fh;
    my @missing = grep { !$listed_by_objdump{$_} } @$piece;
    $unread{$unit_of_object{$_}} = 1 for @missing;
    push @report, "$script: objdump -h -t $_ ist fehlgeschlagen; die Prüfung ist unvollständig" for @missing;
    push @report, "$script: objdump -h -t ist fehlgeschlagen; die Prüfung ist unvollständig"
        if $status != 0 && !@missing;
}

# Demangled, in one call.
my @mangled = sort keys %unit_of;
my %demangled;
if (@mangled) {
    # Without the suffixes a compiler gives a unit's own copies (".0", ".llvm.123").
    open(my $names, '>', "$work/names") or die "$script: $work/names: $!\n";
    print $names join("\n", map { my $n = (split /\t/)[-1]; $n =~ s/(?:\.llvm\.\d+|\.\d+)+$//; $n } @mangled), "\n";
    close $names;
    open(my $out, '-|', 'sh', '-c', 'exec c++filt <"$1"', 'sh', "$work/names") or die "$script: c++filt: $!\n";
    my @lines = <$out>;
    close $out;
    if ($? != 0 || @lines != @mangled) { push @report, "$script: c++filt ist fehlgeschlagen; die Prüfung ist unvollständig"; }
    chomp @lines;
    # A lambda by one name whichever compiler named it ("{lambda()#1}", "$_2").
    s/\{lambda\([^{}]*\)#\d+\}|\$_\d+/{lambda}/g for @lines;
    @demangled{@mangled} = @lines;
}

# Without the attributes, which say nothing of a variable's constancy ("__attribute__((section(""))) int").
sub without_attributes {
    my ($s) = @_;
    $s =~ s/\b(?:__attribute__|alignas)\s*(\((?:[^()]++|(?1))*\))|\[\[.*?\]\]/ /g;
    return $s;
}

sub without_template_arguments {
    my ($s) = @_;
    1 while $s =~ s/<[^<>]*>//g;
    return $s;
}

# The scope of a demangled name as a path of names ("a::Table"), anonymous namespaces, template arguments
# and ABI tags left out; for a function's static ("f(int) const::name") the function's path with its
# return type left out, and local 1.
sub scope_of {
    my ($full) = @_;
    my $s = without_template_arguments($full);
    $s =~ s/\(anonymous namespace\)::|\[abi:\w+\]//g;
    my ($name) = $s =~ /(\w+)$/;
    # (The parentheses of "operator()" are its name's.)
    return (1, (split ' ', $1)[-1] // '', $name) if $s =~ /^(.*?)(?<!operator)\(/;
    (my $scope = $s) =~ s/(?:::)?\w+$//;
    return (0, $scope, $name);
}

my %variable;    # mangled -> [full, local, scope, name]
my %wanted;
for my $m (@mangled) {
    my $full = $demangled{$m} // $m;
    # The static members that Qt's headers define for the types the program registers with it are Qt's.
    next if $full =~ /^(?:QtPrivate|QMetaType\w*)(?:<|::)/;
    next if $full eq 'gOpenField';
    my ($local, $scope, $name) = scope_of($full);
    $name //= $full;
    $variable{$m} = [$full, $local, $scope, $name];
    $wanted{$name} = 1;
}

sub join_path { return join('::', grep { $_ ne '' } @_); }

# The path of the namespaces and classes of a scope stack (each entry [kind, name]).
sub stack_path {
    my ($stack, $upto) = @_;
    return join_path(map { $_->[0] =~ /^[nc]$/ ? $_->[1] : () } @$stack[0 .. $upto - 1]);
}

# What a brace opens, from the words before it: a namespace (n), a linkage block (l), a class (c), a function
# (f, with the words of its head, which function_name reads when a static inside asks), or the rest (o: an
# initializer, a lambda, a block of statements, an enum). Inside a function everything is the rest.
sub squeezed {
    my ($s) = @_;
    $s = without_template_arguments($s) if index($s, '<') >= 0;
    $s =~ s/\s+/ /g;
    $s =~ s/^ | $//g;
    return $s;
}
sub brace_kind {
    my ($piece, $in_function) = @_;
    return ['o'] if $in_function;
    if ($piece =~ /\b(?:class|struct|union|namespace|extern)\b/) {
        my $p = squeezed($piece);
        return ['o'] if $p =~ /\benum\b/;
        return ['c', $1 // ''] if $p =~ /(?:^|[\s:;])(?:class|struct|union)(?: (?:[\w\[\]()]+ )*?((?:\w+::)*\w+))? ?(?:\bfinal\b ?)?(?::(?!:)[^=]*)?$/;
        return ['n', $1 // ''] if $p =~ /(?:^| )namespace(?: ([\w:]+))?$/;
        return ['l'] if $p =~ /(?:^| )extern ?""$/;
    }
    return ['o'] if index($piece, '(') < 0 || $piece =~ /\benum\b/;
    return ['f', undef, $piece];
}

# A function's name as its head writes it: the name before its parameters; '' for a head that is none (a
# lambda in an initializer, with = before it).
sub function_name {
    my ($entry) = @_;
    return $entry->[1] if defined $entry->[1];
    my $p = squeezed($entry->[2]);
    $entry->[1] = '';
    if ($p =~ /((?:~?\w+::)*(?:operator ?(?:\(\)|[^\s(]+)|~?\w+)) ?\(/) {
        my ($name, $at) = ($1, $-[1]);
        return '' if substr($p, 0, $at) =~ /=/ || $name =~ /^(?:decltype|alignas|__attribute__|noexcept)$/;
        ($entry->[1] = $name) =~ s/ //g;
    }
    return $entry->[1];
}

# The declarations of the wanted names (those of the pattern) in a file: name -> [[kind, path, words,
# function path]], with kind n (at namespace or class scope, path the full name) or f (inside a function,
# function path the outermost function's). A file that names none of them is not read further.
my %declarations;
my %patterns;
sub pattern_of {
    my ($wanted) = @_;
    return $patterns{$wanted} //= do { my $names = join('|', sort keys %$wanted); %$wanted ? qr/\b(?:$names)\b/ : qr/(?!)/ };
}
sub read_declarations {
    my ($file, $wanted) = @_;
    my $pattern = pattern_of($wanted);
    return $declarations{$file} if $declarations{$file};
    my $s = source_text($file);
    my %found;
    return $declarations{$file} = \%found if $s !~ $pattern;
    my @stack;
    my $inner = 0;     # the outermost function on the stack (its index + 1), 0 for none
    my $others = 0;    # the braces of the rest on the stack
    # A constructor whose list of initializers holds braces: its body is the next brace that starts no
    # further initializer.
    my $constructor;
    while ($s =~ /([^;{}]*)([;{}])/g) {
        my ($piece, $delimiter) = ($1, $2);
        if (($inner || !$others) && $piece =~ $pattern) {
            pos($piece) = 0;
            # Each wanted name declared: followed by an initialiser, a bound or the statement's end, and
            # written with its qualifiers ("Table<T>::name") or none.
            while ($piece =~ /$pattern(?=\s*(?:[=\[(]|__attribute__\b|$))/g) {
                my ($name, $start) = (substr($piece, $-[0], $+[0] - $-[0]), $-[0]);
                my $before = substr($piece, 0, $start);
                my ($qualifier) = $before =~ /((?:\w+(?<arguments><(?:[^<>;{}]++|(?&arguments))*>)?::)*)\z/;
                $start -= length($qualifier);
                next if $start > 0 && substr($piece, $start - 1, 1) =~ /[\w.>:]/;
                my $words = without_attributes(without_template_arguments(substr($piece, 0, $start)));
                $words =~ s/\s+/ /g;
                $words =~ s/^ | $//g;
                next if $words eq '' || $words =~ /[()=.,!?+\-\/%|^~]|->/;
                $words =~ s/^(?:(?:public|private|protected) ?: ?|template )+//;
                next if $words =~ /^(?:return|case|goto|throw|delete|new|else|do|using|typedef|friend|operator|co_return|co_yield|co_await)\b/;
                next unless $words =~ /[\w>*&]$/;
                next if $words =~ /\bextern\b/;
                if ($inner) {
                    next unless $words =~ /\b(?:static|thread_local)\b/;
                    my $function = join_path(stack_path(\@stack, $inner - 1), function_name($stack[$inner - 1]));
                    push @{$found{$name}}, ['f', '', $words, $function];
                } else {
                    $qualifier = without_template_arguments($qualifier);
                    $qualifier =~ s/::$//;
                    push @{$found{$name}}, ['n', join_path(stack_path(\@stack, scalar @stack), $qualifier, $name), $words];
                }
            }
        }
        if ($delimiter eq '{') {
            my $kind;
            if (defined $constructor && $piece =~ /^\s*(?:,|$)/) {
                if ($piece =~ /\w\s*$/) { $kind = ['o']; }
                else { $kind = $constructor; undef $constructor; }
            } else {
                undef $constructor;
                $kind = brace_kind($piece, $inner || $others);
                # "X::X(...) : a(1), b" before the brace: b's initializer, the body follows.
                if ($kind->[0] eq 'f' && $piece =~ /\w\s*$/ && $piece =~ /\)[^()]*[^:]:(?!:)[^{]*\w\s*$/s) {
                    $constructor = $kind;
                    $kind = ['o'];
                }
            }
            push @stack, $kind;
            $inner = @stack if $kind->[0] eq 'f' && !$inner;
            ++$others if $kind->[0] eq 'o';
        } elsif ($delimiter eq '}') {
            my $kind = pop @stack;
            next unless $kind;
            --$others if $kind->[0] eq 'o';
            $inner = 0 if $inner > @stack;
        } else {
            undef $constructor;
        }
    }
    return $declarations{$file} = \%found;
}

# The declarations of a variable in its own scope among those of the files.
sub declarations_of {
    my ($var, $wanted, @files) = @_;
    my (undef, $local, $scope, $name) = @$var;
    my @words;
    for my $file (@files) {
        for my $d (@{read_declarations($file, $wanted)->{$name} // []}) {
            if ($local) { push @words, $d->[2] if $d->[0] eq 'f' && $d->[3] eq $scope; }
            else { push @words, $d->[2] if $d->[0] eq 'n' && $d->[1] eq join_path($scope, $name); }
        }
    }
    return @words;
}

sub is_constant {
    my ($words) = @_;
    return 1 if $words =~ /\bconstexpr\b/;
    return 1 if $words =~ /&$/;
    return 0 unless $words =~ /\bconst\b/;
    my $after = $words;
    $after =~ s/^.*\bconst\b//;
    return $after !~ /\*/;
}

# The list of program-wide state: "UNIT NAME -- REASON" per line, # for comments.
my %listed;
my @entries;
if (open(my $fh, '<', "$tree/$list_name")) {
    my $n = 0;
    while (my $line = <$fh>) {
        ++$n;
        chomp $line;
        next if $line =~ /^\s*(?:#|$)/;
        if ($line !~ /^(\S+) (.+?) -- (\S.*)$/) {
            push @report, "$list_name:$n: keine Zeile \"EINHEIT NAME -- GRUND\"";
            next;
        }
        $listed{"$1\t$2"} = 1;
        push @entries, [$n, $1, $2];
    }
    close $fh;
} else {
    push @report, "$list_name fehlt";
}

my %mutable;    # "unit\tname" -> 1
my @variables;
# The declarations in the units first; of a name declared in none of its units, in the headers.
my %words;
my %unfound;
for my $m (keys %variable) {
    $words{$m} = [declarations_of($variable{$m}, \%wanted, sort keys %{$units_of{$m}})];
    $unfound{$variable{$m}[3]} = 1 unless @{$words{$m}};
}
for my $m (keys %variable) {
    $words{$m} = [declarations_of($variable{$m}, \%unfound, @headers)] unless @{$words{$m}};
}
for my $m (grep { $variable{$_} } @mangled) {
    my $full = $variable{$m}[0];
    my @units = sort keys %{$units_of{$m}};
    my @words = @{$words{$m}};
    next if @words && !grep { !is_constant($_) } @words;
    my $unit = $units[0];
    $mutable{"$_\t$full"} = 1 for @units;
    next if grep { $listed{"$_\t$full"} } @units;
    my $why = @words ? '' : ' (keine Deklaration gefunden)';
    push @variables, "$unit: $full: veränderliche Variable statischer Speicherdauer$why, weder im offenen Feld (gOpenField) noch in $list_name";
}
push @report, sort @variables;

# Every entry names a mutable variable of a built unit, so that the list stays true (of a unit whose object
# was read).
for my $entry (@entries) {
    my ($n, $unit, $full) = @$entry;
    next unless $built_units{$unit} && !$unread{$unit};
    push @report, "$list_name:$n: $unit $full: keine veränderliche Variable statischer Speicherdauer dieser Einheit"
        unless $mutable{"$unit\t$full"};
}

print "$_\n" for @report;
exit(@report ? 1 : 0);
PERL
