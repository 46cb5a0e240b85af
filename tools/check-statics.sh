#!/usr/bin/env bash
# Lists every mutable variable of static storage in src/ (at namespace scope, a unit's own, or a static of a
# function) from the objects of a build, and fails on each that is neither the open field (gOpenField, which
# holds everything of the open field and its last run) nor on the list of program-wide state,
# tools/program-wide-state.txt, with its reason. So a global added by oversight is named here: it belongs
# in the open field, or on the list with the reason why it outlives a field.
#
# The objects are read as the layer check reads them: their symbol tables (objdump -t), each variable once
# by its symbol. A variable of static storage stands in a data section (.bss, .data, .tbss, .tdata); one
# that is read only after relocation (.data.rel.ro) or in .rodata is constant, and so is every symbol the
# compiler makes for itself (guard variables, type information, tables of virtual functions). A constant
# whose value is computed at start (a `const QString`) stands in .bss like a mutable one; so a variable's
# constancy is read from its declaration in the sources: the unit's own file, or for a name defined in a
# header (an inline variable, a static of an inline function) the headers of src/. Outside template
# arguments its type must say const (for the variable itself: `const char *p` is a mutable pointer,
# `char *const p` a constant one) or constexpr; a reference cannot be bound anew and holds no state of
# its own. A variable whose declaration is not found counts as mutable.
#
# Usage: check-statics.sh BUILD [TREE]   (TREE holds src/ and tools/program-wide-state.txt; default the
# tree beside this script). Prints one line per variable (or list entry) at fault and exits 1 if any.
set -uo pipefail
build=${1:?Aufruf: check-statics.sh BUILD [TREE]}
tree=${2:-$(dirname "$0")/..}
for tool in objdump c++filt perl; do
  command -v "$tool" >/dev/null || {
    echo "$0: das Werkzeug $tool fehlt; die Prüfung ist nicht möglich"
    exit 1
  }
done
exec perl -w - "$build" "$tree" <<'PERL'
use strict;
my ($build, $tree) = @ARGV;
my $list_name = 'tools/program-wide-state.txt';
my @report;
my $failed_step = 0;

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

# The data symbols of each object: (unit, mangled name).
my %unit_of;    # mangled -> first unit that defines it
my %units_of;   # mangled -> { unit => 1 }
my %built_units;
for my $object (@objects) {
    (my $unit = $object) =~ s{^.*?/CMakeFiles/[^/]+\.dir/}{};
    $unit =~ s/\.o$//;
    next unless -f "$tree/$unit";
    $built_units{$unit} = 1;
    open(my $fh, '-|', 'objdump', '-t', $object) or die;
    while (my $line = <$fh>) {
        chomp $line;
        # "VALUE FLAGS SECTION\tSIZE [.hidden] NAME"
        next unless $line =~ /^[0-9a-f]+ (.{7}) (\S+)\t[0-9a-f]+\s+(?:\.hidden\s+|\.protected\s+|\.internal\s+)?(\S+)$/;
        my ($flags, $section, $name) = ($1, $2, $3);
        next unless substr($flags, 6, 1) eq 'O';
        next if $section =~ /^\.data\.rel\.ro/;
        next unless $section =~ /^\.(?:bss|data|tbss|tdata)(?:\.|$)/;
        next if $name =~ /^(?:_ZGV|_ZTV|_ZTI|_ZTS|_ZTT|_ZTH|_ZTW|DW\.ref\.|\.L|__)/;
        next if $name eq 'qt_version_tag_use';
        # A unit's own symbol (local) is another variable in each unit that has one of its name.
        my $key = substr($flags, 0, 1) eq 'l' ? "$unit\t$name" : $name;
        $unit_of{$key} //= $unit;
        $units_of{$key}{$unit} = 1;
    }
    close $fh;
    if ($? != 0) { push @report, "$0: objdump -t $object ist fehlgeschlagen; die Prüfung ist unvollständig"; $failed_step = 1; }
}

# Demangled, in one call.
my @mangled = sort keys %unit_of;
my %demangled;
if (@mangled) {
    # Without the suffixes a compiler gives a unit's own copies (".0", ".llvm.123").
    my $input = join("\n", map { my $n = (split /\t/)[-1]; $n =~ s/(?:\.llvm\.\d+|\.\d+)+$//; $n } @mangled) . "\n";
    use IPC::Open2;
    my $pid = open2(my $out, my $in, 'c++filt');
    print $in $input;
    close $in;
    my @lines = <$out>;
    waitpid($pid, 0);
    if ($? != 0 || @lines != @mangled) { push @report, "$0: c++filt ist fehlgeschlagen; die Prüfung ist unvollständig"; $failed_step = 1; }
    chomp @lines;
    # A lambda by one name whichever compiler named it ("{lambda()#1}", "$_2").
    s/\{lambda\([^{}]*\)#\d+\}|\$_\d+/{lambda}/g for @lines;
    @demangled{@mangled} = @lines;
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
find_headers('src');

sub without_template_arguments {
    my ($s) = @_;
    1 while $s =~ s/<[^<>]*>//g;
    return $s;
}

# The declaration of the name in the file: the words before it in its statement. Empty when none.
# A static of a function is declared static.
sub declaration {
    my ($file, $name, $local) = @_;
    my $s = source_text($file);
    while ($s =~ /(?:^|[;{}])([^;{}]*?)(?<![\w.>:])(?:\w+::)*\Q$name\E\s*(?:=|\{|;|\[|\()/gs) {
        my $prefix = $1;
        my $words = without_template_arguments($prefix);
        $words =~ s/\s+/ /g;
        $words =~ s/^ | $//g;
        next if $words eq '' || $words =~ /[()=.,!?+\-\/%|^~]|->/;
        $words =~ s/^(?:(?:public|private|protected) ?: ?)+//;
        next if $words =~ /^(?:return|case|goto|throw|delete|new|else|do|using|typedef|friend|operator|co_return|co_yield|co_await|template)\b/;
        next unless $words =~ /[\w>*&]$/;
        next if $words =~ /\bextern\b/;
        next if $local && $words !~ /\bstatic\b/;
        return $words;
    }
    return '';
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
for my $m (@mangled) {
    my $full = $demangled{$m} // $m;
    # The static members that Qt's headers define for the types the program registers with it are Qt's.
    next if $full =~ /^(?:QtPrivate|QMetaType\w*)(?:<|::)/;
    my ($name) = $full =~ /(\w+)$/;
    $name //= $full;
    (my $scopes = $full) =~ s/\(anonymous namespace\)//g;
    my $local = $scopes =~ /\)(?: const)?::/;
    my @units = sort keys %{$units_of{$m}};
    my $words = '';
    for my $unit (@units) {
        $words = declaration($unit, $name, $local);
        last if $words ne '';
    }
    if ($words eq '') {
        for my $header (@headers) {
            $words = declaration($header, $name, $local);
            last if $words ne '';
        }
    }
    next if $words ne '' && is_constant($words);
    next if $full eq 'gOpenField';
    my $unit = $units[0];
    $mutable{"$_\t$full"} = 1 for @units;
    next if grep { $listed{"$_\t$full"} } @units;
    my $why = $words eq '' ? ' (keine Deklaration gefunden)' : '';
    push @variables, "$unit: $full: veränderliche Variable statischer Speicherdauer$why, weder im offenen Feld (gOpenField) noch in $list_name";
}
push @report, sort @variables;

# Every entry names a mutable variable of a built unit, so that the list stays true.
for my $entry (@entries) {
    my ($n, $unit, $full) = @$entry;
    next unless $built_units{$unit};
    push @report, "$list_name:$n: $unit $full: keine veränderliche Variable statischer Speicherdauer dieser Einheit"
        unless $mutable{"$unit\t$full"};
}

print "$_\n" for @report;
exit(@report ? 1 : 0);
PERL
