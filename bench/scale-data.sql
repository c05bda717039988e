-- Canteen-scale data for benchmarks. Load into a fresh database right after schema.sql:
--   mariadb DB < scale-data.sql
-- Needs the SEQUENCE engine (seq_1_to_N tables), present in stock MariaDB.
-- Everything is computed from sequence numbers, so every load gives the same rows.
--
-- What it holds:
-- * cards: 10,000 holders, row_id 1..10000. Holder n: snume 'user' + 5 digits of n,
--   spass 'pw' + 5 digits, cod2 'C' + (100000000 + n * 7919), codcard (even n only)
--   n * 104729 as 10 digits. limba 'EN' when n mod 10 = 3, cardmcant 'D' when n mod 20 = 7,
--   subventie 'nu' when n mod 100 = 11, deleted (sters 'D') when n mod 100 = 37,
--   blocked ('ZZ' before nume, cod2, snume, spass, no codcard) when n mod 1000 = 555.
--   Companies: Delmar Logistic SRL when n mod 3 = 0, Vesta Romania SRL otherwise.
-- * art, arten: 400 articles, artceco notes for 79 of them.
-- * pozoferta: every Monday..Friday from 2026-01-05 to 2026-12-31 (259 days), 60 dishes a
--   day (F1 4, F2 30, G 6, S 6, D 8, T 6), plus 40 standing-group rows (V, VS, VEG, SA,
--   POR, PUI, PES) dated 2026-11-30..2026-12-04.
-- * pozorder: 2,000,000 lines, 7,723 a day (fewer on 2026-12-31), two per holder and day
--   for 3,862 holders a day, each a dish offered that day. About 2% deleted, quantity 2 on
--   some lines of holders who choose quantities.
-- * para: ordering week 2026-11-30, closed up to 2026-12-01.
--
-- Holders for benchmarks (password = 'pw' + the same 5 digits):
--   5000  Georgescu Florin A.  user05000  card 0523645000, cod2 C139595000  RO, subsidy
--   5003  user05003  cod2 C139618757  EN
--   5007  user05007  cod2 C139650433  chooses quantities
--   5011  user05011  cod2 C139682109  no subsidy
--   5037  user05037  cod2 C139888003  deleted
--   5555  ZZuser05555 / ZZpw05555, cod2 ZZC143990045  blocked
-- Statements end with a semicolon at the end of a line, as in schema.sql.

SET NAMES utf8mb4;

-- Card holders ---------------------------------------------------------------------------

-- Surnames are in alphabetical order and picked by n mod 60, so neighbouring row_ids start
-- with different letters. Surname, first name and initial together are unique.
INSERT INTO cards (row_id, nume, codcard, cod2, snume, spass, limba, subventie, cardmcant, email, marca, marka, firma, sters)
SELECT n,
       CONCAT(IF(blocked, 'ZZ', ''),
              ELT(1 + MOD(n, 60),
                  'Albu', 'Andrei', 'Anghel', 'Barbu', 'Bălan', 'Bogdan', 'Botezatu', 'Chirilă',
                  'Ciobanu', 'Coman', 'Constantin', 'Cristea', 'Dinu', 'Dobre', 'Drăgan', 'Dumitru',
                  'Enache', 'Ene', 'Filip', 'Florea', 'Georgescu', 'Gheorghe', 'Grigore', 'Hagiu',
                  'Husar', 'Ilie', 'Ionescu', 'Iordache', 'Jitaru', 'Lazăr', 'Lungu', 'Marin',
                  'Mihai', 'Moldovan', 'Mureșan', 'Neagu', 'Nistor', 'Olteanu', 'Oprea', 'Păun',
                  'Pîrvu', 'Popescu', 'Preda', 'Radu', 'Roman', 'Rusu', 'Sandu', 'Stan',
                  'Stănescu', 'Șerban', 'Știrbu', 'Tănase', 'Toma', 'Tudor', 'Țăranu', 'Ungureanu',
                  'Vasile', 'Vlad', 'Voicu', 'Zamfir'),
              ' ',
              ELT(1 + MOD(n DIV 60, 50),
                  'Ana', 'Maria', 'Elena', 'Ioana', 'Andreea', 'Cristina', 'Mihaela', 'Alexandra',
                  'Gabriela', 'Raluca', 'Diana', 'Roxana', 'Simona', 'Laura', 'Adriana', 'Irina',
                  'Bianca', 'Corina', 'Daniela', 'Oana', 'Ștefania', 'Teodora', 'Iulia', 'Alina',
                  'Camelia', 'Ion', 'Mihai', 'Andrei', 'Alexandru', 'Gheorghe', 'Vasile', 'Constantin',
                  'Ștefan', 'Florin', 'Radu', 'Cristian', 'Adrian', 'Marius', 'Dan', 'Bogdan',
                  'Ciprian', 'Sorin', 'Valentin', 'Cătălin', 'Răzvan', 'Paul', 'Vlad', 'Lucian',
                  'Octavian', 'Tudor'),
              IF(n >= 3000, CONCAT(' ', ELT(n DIV 3000, 'A.', 'M.', 'C.')), '')),
       IF(MOD(n, 2) = 0 AND NOT blocked, LPAD(n * 104729, 10, '0'), NULL),
       CONCAT(IF(blocked, 'ZZ', ''), 'C', 100000000 + n * 7919),
       CONCAT(IF(blocked, 'ZZ', ''), 'user', LPAD(n, 5, '0')),
       CONCAT(IF(blocked, 'ZZ', ''), 'pw', LPAD(n, 5, '0')),
       IF(MOD(n, 10) = 3, 'EN', 'RO'),
       IF(MOD(n, 100) = 11, 'nu', 'da'),
       IF(MOD(n, 20) = 7, 'D', 'N'),
       IF(MOD(n, 20) = 19, '', CONCAT('user', LPAD(n, 5, '0'), IF(MOD(n, 3) = 0, '@delmar-logistic.example', '@vesta-romania.example'))),
       100000 + n,
       n,
       IF(MOD(n, 3) = 0, 'Delmar Logistic SRL', 'Vesta Romania SRL'),
       IF(MOD(n, 100) = 37, 'D', 'N')
FROM (SELECT seq AS n, MOD(seq, 1000) = 555 AS blocked FROM seq_1_to_10000) h
ORDER BY n;

-- Articles -------------------------------------------------------------------------------

-- Names are a base dish and a variant, Romanian and English side by side.
CREATE TEMPORARY TABLE bench_art (
  grupa  VARCHAR(8)    NOT NULL,
  ord    INT           NOT NULL,
  codart VARCHAR(32)   NOT NULL,
  denu   VARCHAR(200)  NOT NULL,
  denu2  VARCHAR(200)  NOT NULL,
  pret   DECIMAL(10,2) NOT NULL,
  PRIMARY KEY (grupa, ord)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

INSERT INTO bench_art (grupa, ord, codart, denu, denu2, pret)
SELECT 'F1', seq, CONCAT('F1', LPAD(seq + 1, 3, '0')),
       CONCAT(ELT(1 + MOD(seq, 10), 'Ciorbă de perișoare', 'Supă de pui cu tăiței', 'Ciorbă de legume',
                  'Supă cremă de dovleac', 'Ciorbă de fasole', 'Supă de roșii', 'Ciorbă țărănească de vită',
                  'Supă cremă de ciuperci', 'Borș de pește', 'Ciorbă de burtă'),
              ELT(1 + seq DIV 10, '', ' cu smântână', ' cu ardei iute', ' cu crutoane')),
       CONCAT(ELT(1 + MOD(seq, 10), 'Meatball sour soup', 'Chicken noodle soup', 'Vegetable sour soup',
                  'Cream of pumpkin soup', 'Bean soup', 'Tomato soup', 'Farmhouse beef sour soup',
                  'Cream of mushroom soup', 'Fish borscht', 'Tripe soup'),
              ELT(1 + seq DIV 10, '', ' with sour cream', ' with chili', ' with croutons')),
       7.00 + MOD(seq, 6) * 0.50
FROM seq_0_to_39;

INSERT INTO bench_art (grupa, ord, codart, denu, denu2, pret)
SELECT 'F2', seq, CONCAT('F2', LPAD(seq + 1, 3, '0')),
       CONCAT(ELT(1 + MOD(seq, 15), 'Piept de pui la grătar', 'Șnițel de pui', 'Ceafă de porc la grătar',
                  'Friptură de vită', 'Pulpe de pui la cuptor', 'Chiftele marinate', 'Cotlet de porc',
                  'File de păstrăv', 'Tocăniță de porc', 'Pastramă de curcan', 'Mușchi de vită',
                  'Cordon bleu', 'Ficăței de pui', 'Pește pané', 'Ardei umpluți'),
              ' ',
              ELT(1 + seq DIV 15, 'cu piure de cartofi', 'cu cartofi prăjiți', 'cu orez', 'cu legume la grătar',
                  'cu mămăligă', 'cu sos de ciuperci', 'cu salată de varză', 'cu paste',
                  'cu cartofi țărănești', 'cu fasole verde')),
       CONCAT(ELT(1 + MOD(seq, 15), 'Grilled chicken breast', 'Chicken schnitzel', 'Grilled pork neck',
                  'Roast beef', 'Oven-roasted chicken legs', 'Meatballs in tomato sauce', 'Pork chop',
                  'Trout fillet', 'Pork stew', 'Turkey pastrami', 'Beef tenderloin',
                  'Cordon bleu', 'Chicken livers', 'Breaded fish', 'Stuffed peppers'),
              ' ',
              ELT(1 + seq DIV 15, 'with mashed potatoes', 'with French fries', 'with rice', 'with grilled vegetables',
                  'with polenta', 'with mushroom sauce', 'with cabbage salad', 'with pasta',
                  'with country potatoes', 'with green beans')),
       16.00 + MOD(seq * 7, 17) * 0.50
FROM seq_0_to_149;

INSERT INTO bench_art (grupa, ord, codart, denu, denu2, pret)
SELECT 'G', seq, CONCAT('G', LPAD(seq + 1, 3, '0')),
       CONCAT(ELT(1 + MOD(seq, 10), 'Cartofi prăjiți', 'Piure de cartofi', 'Orez cu legume', 'Cartofi natur cu mărar',
                  'Legume la grătar', 'Mămăligă', 'Cartofi țărănești', 'Paste cu unt', 'Fasole verde sote',
                  'Varză călită'),
              ELT(1 + seq DIV 10, '', ' (porție mare)', ' (porție mică)')),
       CONCAT(ELT(1 + MOD(seq, 10), 'French fries', 'Mashed potatoes', 'Vegetable rice', 'Boiled potatoes with dill',
                  'Grilled vegetables', 'Polenta', 'Country-style potatoes', 'Buttered pasta', 'Sautéed green beans',
                  'Braised cabbage'),
              ELT(1 + seq DIV 10, '', ' (large)', ' (small)')),
       4.50 + MOD(seq, 6) * 0.50
FROM seq_0_to_29;

INSERT INTO bench_art (grupa, ord, codart, denu, denu2, pret)
SELECT 'S', seq, CONCAT('S', LPAD(seq + 1, 3, '0')),
       CONCAT(ELT(1 + MOD(seq, 10), 'Salată de varză', 'Salată de roșii și castraveți', 'Murături asortate',
                  'Salată verde', 'Salată de vinete', 'Salată de sfeclă roșie', 'Salată grecească',
                  'Salată de ardei copți', 'Salată de morcovi', 'Salată de fasole'),
              ELT(1 + seq DIV 10, '', ' cu ulei de măsline', ' cu iaurt', ' cu oțet balsamic')),
       CONCAT(ELT(1 + MOD(seq, 10), 'Cabbage salad', 'Tomato and cucumber salad', 'Mixed pickles',
                  'Green salad', 'Aubergine salad', 'Beetroot salad', 'Greek salad',
                  'Roasted pepper salad', 'Carrot salad', 'Bean salad'),
              ELT(1 + seq DIV 10, '', ' with olive oil', ' with yoghurt', ' with balsamic vinegar')),
       5.00 + MOD(seq, 8) * 0.50
FROM seq_0_to_39;

INSERT INTO bench_art (grupa, ord, codart, denu, denu2, pret)
SELECT 'D', seq, CONCAT('D', LPAD(seq + 1, 3, '0')),
       CONCAT(ELT(1 + MOD(seq, 15), 'Papanași', 'Clătite', 'Prăjitură cu mere', 'Tiramisu', 'Cheesecake',
                  'Budincă de orez', 'Salată de fructe', 'Cozonac', 'Negresă', 'Iaurt', 'Tartă cu vișine',
                  'Ecler', 'Savarină', 'Chec marmorat', 'Înghețată'),
              ELT(1 + seq DIV 15, '', ' cu frișcă', ' cu ciocolată', ' cu fructe de pădure')),
       CONCAT(ELT(1 + MOD(seq, 15), 'Cheese doughnuts', 'Pancakes', 'Apple cake', 'Tiramisu', 'Cheesecake',
                  'Rice pudding', 'Fruit salad', 'Sweet bread', 'Chocolate brownie', 'Yoghurt', 'Sour cherry tart',
                  'Eclair', 'Savarin', 'Marble cake', 'Ice cream'),
              ELT(1 + seq DIV 15, '', ' with whipped cream', ' with chocolate', ' with berries')),
       6.00 + MOD(seq, 9) * 0.75
FROM seq_0_to_59;

INSERT INTO bench_art (grupa, ord, codart, denu, denu2, pret)
SELECT 'T', seq, CONCAT('T', LPAD(seq + 1, 3, '0')),
       CONCAT(ELT(1 + MOD(seq, 10), 'Pâine albă', 'Pâine integrală', 'Chiflă cu semințe', 'Ardei iute', 'Smântână',
                  'Mujdei de usturoi', 'Brânză rasă', 'Ou ochi', 'Ketchup', 'Muștar'),
              ELT(1 + seq DIV 10, '', ' (porție dublă)', ' la pachet', ' extra')),
       CONCAT(ELT(1 + MOD(seq, 10), 'White bread', 'Wholemeal bread', 'Seeded roll', 'Hot pepper', 'Sour cream',
                  'Garlic sauce', 'Grated cheese', 'Fried egg', 'Ketchup', 'Mustard'),
              ELT(1 + seq DIV 10, '', ' (double)', ' to go', ' extra')),
       1.00 + MOD(seq, 7) * 0.50
FROM seq_0_to_39;

INSERT INTO bench_art (grupa, ord, codart, denu, denu2, pret) VALUES
('V',    0, 'V001',   'Sandviș cu șuncă și cașcaval',  'Ham and cheese sandwich',        12.00),
('V',    1, 'V002',   'Sandviș cu ton',                'Tuna sandwich',                  13.50),
('V',    2, 'V003',   'Sandviș cu ou și maioneză',     'Egg mayonnaise sandwich',        11.00),
('VS',   0, 'VS001',  'Sandviș cu salam de Sibiu',     'Sibiu salami sandwich',          12.50),
('VS',   1, 'VS002',  'Wrap cu pui',                   'Chicken wrap',                   15.00),
('VS',   2, 'VS003',  'Club sandviș',                  'Club sandwich',                  16.00),
('VEG',  0, 'VEG001', 'Sandviș cu hummus și legume',   'Hummus and vegetable sandwich',  11.00),
('VEG',  1, 'VEG002', 'Wrap cu falafel',               'Falafel wrap',                   13.00),
('SA',   0, 'SA001',  'Apă plată 0,5 l',               'Still water 0.5 l',               4.50),
('SA',   1, 'SA002',  'Apă minerală 0,5 l',            'Sparkling water 0.5 l',           4.50),
('SA',   2, 'SA003',  'Limonadă cu mentă',             'Mint lemonade',                   8.00),
('SA',   3, 'SA004',  'Suc natural de portocale',      'Fresh orange juice',             10.00),
('SA',   4, 'SA005',  'Cafea espresso',                'Espresso',                        6.00),
('SA',   5, 'SA006',  'Cafea cu lapte',                'White coffee',                    7.00),
('SA',   6, 'SA007',  'Ceai de mentă',                 'Mint tea',                        5.00),
('SA',   7, 'SA008',  'Cola 0,33 l',                   'Cola 0.33 l',                     6.00),
('SA',   8, 'SA009',  'Suc de mere 0,25 l',            'Apple juice 0.25 l',              5.50),
('SA',   9, 'SA010',  'Ice tea 0,5 l',                 'Iced tea 0.5 l',                  6.50),
('SA',  10, 'SA011',  'Smoothie de banane',            'Banana smoothie',                11.00),
('SA',  11, 'SA012',  'Kefir',                         'Kefir',                           5.00),
('POR',  0, 'POR001', 'Cârnați de porc la grătar',     'Grilled pork sausages',          21.00),
('POR',  1, 'POR002', 'Costiță de porc afumată',       'Smoked pork ribs',               26.00),
('POR',  2, 'POR003', 'Șnițel de porc',                'Pork schnitzel',                 22.00),
('POR',  3, 'POR004', 'Mușchiuleț de porc',            'Pork tenderloin',                25.00),
('POR',  4, 'POR005', 'Frigărui de porc',              'Pork skewers',                   23.00),
('POR',  5, 'POR006', 'Tochitură',                     'Pork stew',                      24.00),
('POR',  6, 'POR007', 'Cotlet de porc la grătar',      'Grilled pork chop',              22.50),
('PUI',  0, 'PUI001', 'Aripioare de pui picante',      'Spicy chicken wings',            18.00),
('PUI',  1, 'PUI002', 'Frigărui de pui',               'Chicken skewers',                20.00),
('PUI',  2, 'PUI003', 'Crispy de pui',                 'Crispy chicken strips',          19.00),
('PUI',  3, 'PUI004', 'Pulpă de pui dezosată',         'Boneless chicken thigh',         19.50),
('PUI',  4, 'PUI005', 'Piept de pui umplut',           'Stuffed chicken breast',         21.00),
('PUI',  5, 'PUI006', 'Pui cu susan',                  'Sesame chicken',                 20.50),
('PUI',  6, 'PUI007', 'Ficăței de pui la tigaie',      'Pan-fried chicken livers',       17.00),
('PES',  0, 'PES001', 'Somon la grătar',               'Grilled salmon',                 28.00),
('PES',  1, 'PES002', 'Macrou la cuptor',              'Baked mackerel',                 22.00),
('PES',  2, 'PES003', 'Inele de calamar pané',         'Breaded squid rings',            21.00),
('PES',  3, 'PES004', 'Păstrăv la cuptor',             'Baked trout',                    24.00),
('PES',  4, 'PES005', 'File de cod',                   'Cod fillet',                     25.00),
('PES',  5, 'PES006', 'Creveți cu usturoi',            'Garlic prawns',                  27.00);

INSERT INTO art (codart, grupa, denu)
SELECT codart, grupa, denu FROM bench_art ORDER BY codart;

INSERT INTO arten (codart, denu, denu2)
SELECT codart, denu, denu2 FROM bench_art ORDER BY codart;

INSERT INTO artceco (codart, ceco)
SELECT codart, ELT(1 + MOD(ord DIV 5, 7), 'picant', 'vegetarian', 'fără gluten', '300 g', 'de post', '250 g', '2 buc.')
FROM bench_art WHERE MOD(ord, 5) = 2 ORDER BY codart;

-- Offer ----------------------------------------------------------------------------------

-- Day k = 0..258 is the k-th working day from 2026-01-05.
CREATE TEMPORARY TABLE bench_day (
  k    INT  NOT NULL PRIMARY KEY,
  data DATE NOT NULL
);

INSERT INTO bench_day (k, data)
SELECT seq, DATE '2026-01-05' + INTERVAL (seq DIV 5) * 7 + MOD(seq, 5) DAY FROM seq_0_to_258;

-- A day's dishes sit at positions 0..59. Group g fills c positions from first with a window
-- of its list that moves `step` dishes a day.
CREATE TEMPORARY TABLE bench_grp (
  grupa VARCHAR(8) NOT NULL PRIMARY KEY,
  first INT NOT NULL,
  c     INT NOT NULL,
  n     INT NOT NULL,
  step  INT NOT NULL
);

INSERT INTO bench_grp (grupa, first, c, n, step) VALUES
('F1',  0,  4,  40,  3),
('F2',  4, 30, 150, 17),
('G',  34,  6,  30,  4),
('S',  40,  6,  40,  5),
('D',  46,  8,  60,  7),
('T',  54,  6,  40,  3);

-- The day's offer by position, so an order line finds its dish by (k, pos) alone.
CREATE TEMPORARY TABLE bench_offer (
  k      INT           NOT NULL,
  pos    INT           NOT NULL,
  data   DATE          NOT NULL,
  grupa  VARCHAR(8)    NOT NULL,
  codart VARCHAR(32)   NOT NULL,
  denu   VARCHAR(200)  NOT NULL,
  denu2  VARCHAR(200)  NOT NULL,
  pret   DECIMAL(10,2) NOT NULL,
  PRIMARY KEY (k, pos)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

INSERT INTO bench_offer (k, pos, data, grupa, codart, denu, denu2, pret)
SELECT d.k, g.first + s.seq, d.data, g.grupa, a.codart, a.denu, a.denu2, a.pret
FROM bench_day d
JOIN bench_grp g
JOIN seq_0_to_29 s ON s.seq < g.c
JOIN bench_art a ON a.grupa = g.grupa AND a.ord = MOD(d.k * g.step + s.seq, g.n);

INSERT INTO pozoferta (data, grupa, codart, denu, denu2, pret, sters)
SELECT data, grupa, codart, denu, denu2, pret, 'N' FROM bench_offer ORDER BY k, pos;

-- Standing groups, listed whatever the date: one week's worth keeps the lists as short as
-- in daily use.
INSERT INTO pozoferta (data, grupa, codart, denu, denu2, pret, sters)
SELECT DATE '2026-11-30' + INTERVAL MOD(ord, 5) DAY, grupa, codart, denu, denu2, pret, 'N'
FROM bench_art
WHERE grupa NOT IN ('F1', 'F2', 'G', 'S', 'D', 'T')
ORDER BY codart;

-- Orders ---------------------------------------------------------------------------------

-- Line j is line r = j MOD 7723 of day k = j DIV 7723. Lines 2q and 2q+1 of a day belong
-- to holder 1 + (q * 2579 + k * 977) MOD 10000 (2579 is prime to 10000, so no holder comes
-- twice a day): the even line is a main course, the odd one a soup, garnish, salad, dessert
-- or extra. The dish is found by (k, pos) in bench_offer, so it is one the day offers.
INSERT INTO pozorder (data, ridadr, codart, denu, pret, cant, remark, gest, sters)
SELECT o.data, l.h, o.codart, o.denu, o.pret,
       IF(MOD(l.h, 20) = 7 AND MOD(l.q + l.k, 4) = 0, 2, 1),
       IF(MOD(l.h, 20) = 7 AND MOD(l.q + l.k, 5) = 2 AND l.t = 0, 'fără ceapă', ''),
       2,
       IF(MOD(l.q * 3 + l.k + l.t, 50) = 0, 'D', 'N')
FROM (SELECT s.seq AS j, s.seq DIV 7723 AS k, MOD(s.seq, 7723) DIV 2 AS q, MOD(s.seq, 2) AS t,
             1 + MOD((MOD(s.seq, 7723) DIV 2) * 2579 + (s.seq DIV 7723) * 977, 10000) AS h
      FROM seq_0_to_1999999 s) l
JOIN bench_offer o ON o.k = l.k
 AND o.pos = IF(l.t = 0,
                4 + MOD(l.q * 7 + l.k, 30),
                CASE
                  WHEN MOD(l.q, 10) < 3 THEN      MOD(l.q DIV 10 + l.k, 4)
                  WHEN MOD(l.q, 10) < 5 THEN 34 + MOD(l.q DIV 10 + l.k, 6)
                  WHEN MOD(l.q, 10) < 7 THEN 40 + MOD(l.q DIV 10 + l.k, 6)
                  WHEN MOD(l.q, 10) < 9 THEN 46 + MOD(l.q DIV 10 + l.k, 8)
                  ELSE                       54 + MOD(l.q DIV 10 + l.k, 6)
                END)
ORDER BY l.j;

UPDATE para
SET dataazi = DATE '2026-11-30',
    datalastanulare = DATE '2026-12-01',
    datalastexport = DATE '2026-12-01'
WHERE row_id = 1;

DROP TEMPORARY TABLE bench_offer;
DROP TEMPORARY TABLE bench_grp;
DROP TEMPORARY TABLE bench_day;
DROP TEMPORARY TABLE bench_art;

SELECT 'cards' AS tbl, COUNT(*) AS row_count FROM cards
UNION ALL SELECT 'art', COUNT(*) FROM art
UNION ALL SELECT 'arten', COUNT(*) FROM arten
UNION ALL SELECT 'artceco', COUNT(*) FROM artceco
UNION ALL SELECT 'pozoferta', COUNT(*) FROM pozoferta
UNION ALL SELECT 'pozorder', COUNT(*) FROM pozorder
UNION ALL SELECT 'para', COUNT(*) FROM para;
