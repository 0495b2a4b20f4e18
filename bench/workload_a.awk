# Reference for workload A: what zelk writes for the template words
#   copy $f $p\$d_$c-$n
# Run with: mawk -F'\\' -v d=YYYYMMDD -v cwd=FOLDER -f workload_a.awk LIST
# Fields are split at "\", so the last field is the file name.
BEGIN { i = 0 }
{
  # The rare lines that need trimming (quotes, white space, trailing "\" or
  # "/", CR) take the slow road; assigning $0 splits it again.
  if ($0 ~ /^["\t\n\v\f\r ]|[\t\n\v\f\r \\\/"]$/) {
    line = $0
    sub(/\r$/, "", line)
    n = length(line)
    if (n > 0 && substr(line, 1, 1) == "\"" && substr(line, n, 1) == "\"")
      line = n > 1 ? substr(line, 2, n - 2) : ""
    sub(/^[\t\n\v\f\r ]+/, "", line)
    sub(/[\t\n\v\f\r \\\/]+$/, "", line)
    $0 = line
  }
  if ($0 == "") next
  if (index($0, "%")) gsub(/%/, "%%")
  name = $NF
  # A folder part needs a "\" that is not the first character.
  if (NF > 1 && !(NF == 2 && $1 == ""))
    folder = substr($0, 1, length($0) - length(name))
  else {
    folder = cwd
    name = $0
  }
  printf "copy \"%s\" \"%s\\%s_%04d%s\"\n", $0, folder, d, i++, name
}
