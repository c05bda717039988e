-- Keeps the demo database orderable: run on every start of the local demo (after demo.sql
-- on the first start). A demo loaded weeks ago would otherwise offer nothing to order.
--   mariadb DB < demo-week.sql
-- It only adds what is missing, so running it again changes nothing:
-- * Monday..Friday of the current ordering week and the next get the day-group offer
--   (F1, F2, G, S, D, T) of the latest earlier day with the same weekday, preferring one a
--   whole number of fortnights back so the two-week rotation of demo.sql carries on. Days
--   that already hold day-group rows, even deleted ones, are left alone: an operator may
--   have cleared a holiday on purpose.
-- * para moves forward to the current ordering week, never back.
-- Statements end with a semicolon at the end of a line, as in schema.sql.

SET NAMES utf8mb4;

SET @today = CURDATE();
-- First orderable day: today on a working day, otherwise the next Monday.
SET @d = CAST(@today + INTERVAL IF(WEEKDAY(@today) >= 5, 7 - WEEKDAY(@today), 0) DAY AS DATE);
SET @mon = CAST(@d - INTERVAL WEEKDAY(@d) DAY AS DATE);

-- Sources are picked before anything is inserted, so next week copies an old day as well,
-- never this week's fresh copy.
INSERT INTO pozoferta (data, grupa, codart, denu, denu2, pret, sters)
SELECT t.data, o.grupa, o.codart, o.denu, o.denu2, o.pret, 'N'
FROM (
  SELECT w.data,
         (SELECT s.data FROM pozoferta s
          WHERE s.grupa IN ('F1', 'F2', 'G', 'S', 'D', 'T') AND s.sters = 'N'
            AND s.data < w.data AND WEEKDAY(s.data) = WEEKDAY(w.data)
          ORDER BY MOD(DATEDIFF(w.data, s.data), 14) = 0 DESC, s.data DESC
          LIMIT 1) AS src
  FROM (SELECT CAST(@mon + INTERVAL (k DIV 5) * 7 + k MOD 5 DAY AS DATE) AS data
        FROM (SELECT 0 AS k UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4
              UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9) ks) w
  WHERE NOT EXISTS (SELECT 1 FROM pozoferta x
                    WHERE x.data = w.data AND x.grupa IN ('F1', 'F2', 'G', 'S', 'D', 'T'))
) t
JOIN pozoferta o ON o.data = t.src AND o.grupa IN ('F1', 'F2', 'G', 'S', 'D', 'T') AND o.sters = 'N'
ORDER BY t.data, o.row_id;

UPDATE para
SET dataazi = @mon,
    datalastanulare = @d - INTERVAL 1 DAY,
    datalastexport = @d - INTERVAL 1 DAY
WHERE row_id = 1 AND (dataazi IS NULL OR dataazi < @mon);
