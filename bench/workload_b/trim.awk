# The list lines as zelk trims them, empty ones dropped: the names that the
# reference asks stat about.
{
  line = $0
  sub(/\r$/, "", line)
  n = length(line)
  if (n > 0 && substr(line, 1, 1) == "\"" && substr(line, n, 1) == "\"")
    line = n > 1 ? substr(line, 2, n - 2) : ""
  sub(/^[\t\n\v\f\r ]+/, "", line)
  sub(/[\t\n\v\f\r \\\/]+$/, "", line)
  if (line != "") print line
}
