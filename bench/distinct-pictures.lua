-- SPDX-License-Identifier: GPL-3.0-or-later
-- wrk -s distinct-pictures.lua URL: each request asks for a file of its own,
-- its print resolution (dpi, which the file records and the drawing does not
-- depend on) set from the thread and a counter, so that neither a cache nor
-- the service drawing identical requests in flight once answers more than one
-- of them, while every picture costs what URL's costs. URL must not set dpi.
-- At the end it prints how many answers were neither 200 nor 503, as
-- "unexpected N".
local threads = {}

function setup(thread)
  table.insert(threads, thread)
  thread:set("id", #threads)
end

-- Up to 16 threads, each its own residue: two threads never ask for one file.
local stride = 16
local first, count = 100, 2288
local counter = 0
unexpected = 0

function request()
  counter = counter + 1
  return wrk.format(nil, wrk.path .. "&dpi=" .. first + (counter * stride + id) % count)
end

function response(status)
  if status ~= 200 and status ~= 503 then
    unexpected = unexpected + 1
  end
end

function done()
  local total = 0
  for _, thread in ipairs(threads) do
    total = total + thread:get("unexpected")
  end
  io.write("unexpected " .. total .. "\n")
end
