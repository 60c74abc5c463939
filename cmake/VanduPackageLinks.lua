-- pandoc filter of the package's HTML manual: a link to a Markdown file of
-- the repository is rewritten to where the package holds that file (the
-- manual itself to the HTML page), relative to the page. Other links are
-- left as written; the package test reports any that do not resolve.
--
-- From the environment:
--   VANDU_LINK_SOURCE  the Markdown file converted, relative to the repository
--   VANDU_LINK_PAGE    the page written, relative to the package
--   VANDU_LINK_MAP     "repo/path.md=package/path;..." for the files packaged

local function segments(path)
  local parts = {}
  for part in path:gmatch("[^/]+") do parts[#parts + 1] = part end
  return parts
end

local function folder_of(path)
  local parts = segments(path)
  parts[#parts] = nil
  return parts
end

-- The repository path that a relative target names from the folder `base`;
-- nil when it climbs out of the repository.
local function resolve(base, target)
  local parts = {table.unpack(base)}
  for _, part in ipairs(segments(target)) do
    if part == ".." then
      if #parts == 0 then return nil end
      parts[#parts] = nil
    elseif part ~= "." then
      parts[#parts + 1] = part
    end
  end
  return table.concat(parts, "/")
end

-- `to` (a package path) written relative to the folder `from`.
local function relative(from, to)
  local target = segments(to)
  local common = 0
  while common < #from and common < #target - 1 and from[common + 1] == target[common + 1] do
    common = common + 1
  end
  local parts = {}
  for _ = common + 1, #from do parts[#parts + 1] = ".." end
  for i = common + 1, #target do parts[#parts + 1] = target[i] end
  return table.concat(parts, "/")
end

local source_folder = folder_of(os.getenv("VANDU_LINK_SOURCE") or "")
local page_folder = folder_of(os.getenv("VANDU_LINK_PAGE") or "")
local packaged = {}
for entry in (os.getenv("VANDU_LINK_MAP") or ""):gmatch("[^;]+") do
  local from, to = entry:match("^(.-)=(.*)$")
  if from then packaged[from] = to end
end

function Link(link)
  local path, fragment = link.target:match("^([^#]*)(.*)$")
  -- Only relative paths of Markdown files: not "#anchor", "/x" or "scheme:".
  if path == "" or path:match("^/") or path:match("^%a[%w+.-]*:") or not path:match("%.md$") then
    return nil
  end
  local repo_path = resolve(source_folder, path)
  local package_path = repo_path and packaged[repo_path]
  if not package_path then return nil end
  link.target = relative(page_folder, package_path) .. fragment
  return link
end
