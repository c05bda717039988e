-- Demo data: card holders, dishes, two weeks of offer and a few orders.
-- Load once into a fresh database right after schema.sql:
--   mariadb DB < demo.sql
-- Every date is computed from @today, so the demo is current whenever it is first loaded.
-- demo-week.sql (run on every start of the demo) keeps the offer and the ordering week
-- current afterwards.
--
-- Demo card holders (all passwords 1234):
--
--   Name                 Card code    User           Lang  Quantities  Notes
--   Popescu Ana          0004217731   ana.pop        RO    no          orders every day
--   Ionescu Mihai        3918820456   mihai.ion      RO    no          one deleted line
--   Dumitrescu Ștefan    0004217745   stefan.dum     RO    no          second code 7720014412
--                        7720014412
--   Smith John           0004218003   john.smith     EN    yes         a line with quantity 2
--   Miller Sarah         3918820519   sarah.miller   EN    no
--   Keller Thomas        0004218017   thomas.keller  EN    no          second code 7720014430
--   Georgescu Florin     0004218024   florin.geo     RO    no          no subsidy
--   Marin Cristian       0004218038   cristian.mar   RO    yes
--   Neagu Bianca         3918820547   bianca.neagu   RO    yes         orders with remarks
--   Lungu Adrian         0004218052   adrian.lun     RO    yes
--   Enache Laura         (none)       laura.ena      RO    no          card not enrolled yet
--   Oprea Vlad           (none)       vlad.oprea     RO    no          card not enrolled yet
--   Harris Emma          (none)       emma.harris    EN    no          card not enrolled yet
--   Barbu Corina         0004218080   corina.barbu   RO    no          deleted: refused
--   ZZCiobanu Marius     ZZ3918820575 ZZmarius.cio   RO    no          blocked: refused
--                                     (password ZZ1234)
--
-- The other holders (Stănescu, Mureșan, Brâncoveanu, Țăranu, Pîrvu, O'Connor, Rusu, Toma,
-- Sandu, Vasilescu) fill the lists and also log in with password 1234.
-- Statements end with a semicolon at the end of a line, as in schema.sql.

SET NAMES utf8mb4;

SET @today = CURDATE();
-- First orderable day: today on a working day, otherwise the next Monday.
SET @d = CAST(@today + INTERVAL IF(WEEKDAY(@today) >= 5, 7 - WEEKDAY(@today), 0) DAY AS DATE);
SET @mon = CAST(@d - INTERVAL WEEKDAY(@d) DAY AS DATE);

-- Card holders -------------------------------------------------------------------------

-- Card codes keep their leading zeros: readers deliver them as text.
INSERT INTO cards (nume, codcard, cod2, snume, spass, limba, subventie, cardmcant, email, marca, marka, firma, sters) VALUES
('Popescu Ana',        '0004217731', NULL,           'ana.pop',       '1234',   'RO', 'da', 'N', 'ana.popescu@vesta-romania.example',        '1001', '101', 'Vesta Romania SRL',   'N'),
('Ionescu Mihai',      NULL,         '3918820456',   'mihai.ion',     '1234',   'RO', 'da', 'N', 'mihai.ionescu@vesta-romania.example',      '1002', '102', 'Vesta Romania SRL',   'N'),
('Dumitrescu Ștefan',  '0004217745', '7720014412',   'stefan.dum',    '1234',   'RO', 'da', 'N', 'stefan.dumitrescu@vesta-romania.example',  '1003', '103', 'Vesta Romania SRL',   'N'),
('Stănescu Andreea',   '0004217760', NULL,           'andreea.sta',   '1234',   'RO', 'da', 'N', 'andreea.stanescu@vesta-romania.example',   '1004', '104', 'Vesta Romania SRL',   'N'),
('Mureșan Elena',      NULL,         '3918820471',   'elena.mur',     '1234',   'RO', 'da', 'N', 'elena.muresan@delmar-logistic.example',    '2001', '201', 'Delmar Logistic SRL', 'N'),
('Brâncoveanu Radu',   '0004217788', NULL,           'radu.bra',      '1234',   'RO', 'da', 'N', 'radu.brancoveanu@vesta-romania.example',   '1005', '105', 'Vesta Romania SRL',   'N'),
('Țăranu Gheorghe',    NULL,         '3918820502',   'gheorghe.tar',  '1234',   'RO', 'da', 'N', '',                                         '2002', '202', 'Delmar Logistic SRL', 'N'),
('Pîrvu Cristina',     '0004217791', NULL,           'cristina.pir',  '1234',   'RO', 'da', 'N', 'cristina.pirvu@vesta-romania.example',     '1006', '106', 'Vesta Romania SRL',   'N'),
('Smith John',         '0004218003', NULL,           'john.smith',    '1234',   'EN', 'da', 'D', 'john.smith@vesta-romania.example',         '1007', '107', 'Vesta Romania SRL',   'N'),
('Miller Sarah',       NULL,         '3918820519',   'sarah.miller',  '1234',   'EN', 'da', 'N', 'sarah.miller@delmar-logistic.example',     '2003', '203', 'Delmar Logistic SRL', 'N'),
('Keller Thomas',      '0004218017', '7720014430',   'thomas.keller', '1234',   'EN', 'da', 'N', 'thomas.keller@vesta-romania.example',      '1008', '108', 'Vesta Romania SRL',   'N'),
('O''Connor Liam',     NULL,         '3918820533',   'liam.oconnor',  '1234',   'EN', 'da', 'N', 'liam.oconnor@delmar-logistic.example',     '2004', '204', 'Delmar Logistic SRL', 'N'),
('Georgescu Florin',   '0004218024', NULL,           'florin.geo',    '1234',   'RO', 'nu', 'N', 'florin.georgescu@vesta-romania.example',   '1009', '109', 'Vesta Romania SRL',   'N'),
('Marin Cristian',     '0004218038', NULL,           'cristian.mar',  '1234',   'RO', 'da', 'D', 'cristian.marin@vesta-romania.example',     '1010', '110', 'Vesta Romania SRL',   'N'),
('Neagu Bianca',       NULL,         '3918820547',   'bianca.neagu',  '1234',   'RO', 'da', 'D', 'bianca.neagu@delmar-logistic.example',     '2005', '205', 'Delmar Logistic SRL', 'N'),
('Lungu Adrian',       '0004218052', NULL,           'adrian.lun',    '1234',   'RO', 'da', 'D', 'adrian.lungu@vesta-romania.example',       '1011', '111', 'Vesta Romania SRL',   'N'),
('Rusu Daniela',       NULL,         '3918820554',   'daniela.rus',   '1234',   'RO', 'da', 'N', 'daniela.rusu@delmar-logistic.example',     '2006', '206', 'Delmar Logistic SRL', 'N'),
('Toma Alexandru',     '0004218069', NULL,           'alex.toma',     '1234',   'RO', 'da', 'N', '',                                         '1012', '112', 'Vesta Romania SRL',   'N'),
('Sandu Paul',         NULL,         '3918820568',   'paul.sandu',    '1234',   'RO', 'da', 'N', 'paul.sandu@delmar-logistic.example',       '2007', '207', 'Delmar Logistic SRL', 'N'),
('Vasilescu Irina',    '0004218073', NULL,           'irina.vas',     '1234',   'RO', 'da', 'N', 'irina.vasilescu@vesta-romania.example',    '1013', '113', 'Vesta Romania SRL',   'N'),
('Enache Laura',       NULL,         NULL,           'laura.ena',     '1234',   'RO', 'da', 'N', 'laura.enache@vesta-romania.example',       '1014', '114', 'Vesta Romania SRL',   'N'),
('Oprea Vlad',         NULL,         NULL,           'vlad.oprea',    '1234',   'RO', 'da', 'N', 'vlad.oprea@delmar-logistic.example',       '2008', '208', 'Delmar Logistic SRL', 'N'),
('Harris Emma',        NULL,         NULL,           'emma.harris',   '1234',   'EN', 'da', 'N', 'emma.harris@vesta-romania.example',        '1015', '115', 'Vesta Romania SRL',   'N'),
('Barbu Corina',       '0004218080', NULL,           'corina.barbu',  '1234',   'RO', 'da', 'N', 'corina.barbu@vesta-romania.example',       '1016', '116', 'Vesta Romania SRL',   'D'),
('ZZCiobanu Marius',   NULL,         'ZZ3918820575', 'ZZmarius.cio',  'ZZ1234', 'RO', 'da', 'N', 'marius.ciobanu@delmar-logistic.example',   '2009', '209', 'Delmar Logistic SRL', 'N');

-- Dishes ---------------------------------------------------------------------------------

-- One list feeds the article tables and the offer. ord numbers the dishes within a group
-- for the day rotation below.
CREATE TEMPORARY TABLE demo_dish (
  grupa  VARCHAR(8)    NOT NULL,
  ord    INT           NOT NULL,
  codart VARCHAR(32)   NOT NULL,
  denu   VARCHAR(200)  NOT NULL,
  denu2  VARCHAR(200)  NOT NULL,
  pret   DECIMAL(10,2) NOT NULL,
  ceco   VARCHAR(120)  NULL,
  PRIMARY KEY (grupa, ord)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

INSERT INTO demo_dish (grupa, ord, codart, denu, denu2, pret, ceco) VALUES
('F1',  0, 'F101', 'Ciorbă de perișoare',                      'Meatball sour soup',                        8.50, NULL),
('F1',  1, 'F102', 'Supă cremă de legume',                     'Cream of vegetable soup',                   7.50, 'vegetarian'),
('F1',  2, 'F103', 'Ciorbă de burtă',                          'Tripe soup',                                9.50, NULL),
('F1',  3, 'F104', 'Supă de pui cu tăiței',                    'Chicken noodle soup',                       8.00, NULL),
('F1',  4, 'F105', 'Ciorbă de fasole cu afumătură',            'Bean soup with smoked pork',                8.50, NULL),
('F1',  5, 'F106', 'Supă cremă de ciuperci',                   'Cream of mushroom soup',                    8.00, 'vegetarian'),
('F1',  6, 'F107', 'Ciorbă țărănească de vită',                'Farmhouse beef sour soup',                  9.00, NULL),
('F1',  7, 'F108', 'Borș de legume',                           'Vegetable borscht',                         7.00, 'de post'),
('F1',  8, 'F109', 'Ciorbă de legume cu smântână',             'Vegetable sour soup with sour cream',       7.50, NULL),
('F1',  9, 'F110', 'Supă gulaș',                               'Goulash soup',                              9.50, 'picant'),
('F2',  0, 'F201', 'Șnițel de pui',                            'Chicken schnitzel',                        19.50, NULL),
('F2',  1, 'F202', 'Sarmale cu mămăligă și smântână',          'Cabbage rolls with polenta and sour cream',24.00, '3 buc.'),
('F2',  2, 'F203', 'Tocăniță de vită',                         'Beef stew',                                26.00, NULL),
('F2',  3, 'F204', 'Pulpe de pui la cuptor',                   'Oven-roasted chicken legs',                18.00, NULL),
('F2',  4, 'F205', 'Ceafă de porc la grătar',                  'Grilled pork neck',                        22.00, '250 g'),
('F2',  5, 'F206', 'Mâncare de fasole verde cu porc',          'Green bean stew with pork',                18.50, NULL),
('F2',  6, 'F207', 'Ardei umpluți cu sos de roșii',            'Stuffed peppers in tomato sauce',          21.00, NULL),
('F2',  7, 'F208', 'Musaca de cartofi',                        'Potato moussaka',                          20.00, NULL),
('F2',  8, 'F209', 'Piept de pui la grătar',                   'Grilled chicken breast',                   19.00, '200 g'),
('F2',  9, 'F210', 'Papricaș de pui',                          'Chicken paprikash',                        19.50, 'picant'),
('F2', 10, 'F211', 'Chiftele marinate',                        'Meatballs in tomato sauce',                18.00, NULL),
('F2', 11, 'F212', 'Pastramă de porc',                         'Pork pastrami',                            21.50, NULL),
('F2', 12, 'F213', 'Tochitură moldovenească',                  'Moldavian pork stew with polenta and egg', 27.50, NULL),
('F2', 13, 'F214', 'Paste carbonara',                          'Pasta carbonara',                          17.50, NULL),
('F2', 14, 'F215', 'Risotto cu ciuperci',                      'Mushroom risotto',                         17.00, 'vegetarian'),
('F2', 15, 'F216', 'File de păstrăv la grătar',                'Grilled trout fillet',                     27.00, NULL),
('F2', 16, 'F217', 'Mici cu muștar',                           'Grilled mince rolls with mustard',         16.50, '3 buc.'),
('F2', 17, 'F218', 'Ostropel de pui',                          'Chicken in garlic tomato sauce',           19.00, NULL),
('F2', 18, 'F219', 'Iahnie de fasole cu cârnați',              'Bean stew with sausages',                  18.50, NULL),
('F2', 19, 'F220', 'Ghiveci de legume',                        'Vegetable stew',                           16.00, 'de post'),
('F2', 20, 'F221', 'Cordon bleu de pui',                       'Chicken cordon bleu',                      21.00, NULL),
('F2', 21, 'F222', 'Friptură de porc la tavă',                 'Roast pork',                               22.50, NULL),
('F2', 22, 'F223', 'Spaghete bolognese',                       'Spaghetti bolognese',                      18.00, NULL),
('F2', 23, 'F224', 'Curry de năut cu orez',                    'Chickpea curry with rice',                 17.00, 'vegetarian, picant'),
('F2', 24, 'F225', 'Cotlet de porc',                           'Pork chop',                                23.00, NULL),
('F2', 25, 'F226', 'Pilaf cu pui',                             'Chicken pilaf',                            17.50, NULL),
('F2', 26, 'F227', 'Pește pané',                               'Breaded fish',                             20.00, NULL),
('F2', 27, 'F228', 'Ciulama de pui cu ciuperci',               'Chicken and mushrooms in cream sauce',     20.50, NULL),
('G',   0, 'G01',  'Cartofi prăjiți',                          'French fries',                              6.00, NULL),
('G',   1, 'G02',  'Piure de cartofi',                         'Mashed potatoes',                           5.50, NULL),
('G',   2, 'G03',  'Orez cu legume',                           'Vegetable rice',                            5.00, NULL),
('G',   3, 'G04',  'Cartofi natur cu mărar',                   'Boiled potatoes with dill',                 5.00, NULL),
('G',   4, 'G05',  'Legume la grătar',                         'Grilled vegetables',                        7.00, 'vegetarian'),
('G',   5, 'G06',  'Mămăligă',                                 'Polenta',                                   4.50, 'fără gluten'),
('G',   6, 'G07',  'Cartofi țărănești',                        'Country-style potatoes',                    6.00, NULL),
('G',   7, 'G08',  'Paste cu unt',                             'Buttered pasta',                            4.50, NULL),
('S',   0, 'S01',  'Salată de varză',                          'Cabbage salad',                             5.00, NULL),
('S',   1, 'S02',  'Salată de roșii și castraveți',            'Tomato and cucumber salad',                 6.50, NULL),
('S',   2, 'S03',  'Murături asortate',                        'Mixed pickles',                             5.50, NULL),
('S',   3, 'S04',  'Salată verde',                             'Green salad',                               5.00, NULL),
('S',   4, 'S05',  'Salată de vinete',                         'Aubergine salad',                           8.00, 'vegetarian'),
('S',   5, 'S06',  'Salată de sfeclă roșie',                   'Beetroot salad',                            5.50, NULL),
('S',   6, 'S07',  'Salată grecească',                         'Greek salad',                               9.00, NULL),
('S',   7, 'S08',  'Salată de ardei copți',                    'Roasted pepper salad',                      7.00, NULL),
('D',   0, 'D01',  'Papanași cu smântână și dulceață',         'Cheese doughnuts with sour cream and jam',  12.00, NULL),
('D',   1, 'D02',  'Clătite cu gem',                           'Pancakes with jam',                         8.50, NULL),
('D',   2, 'D03',  'Prăjitură cu mere',                        'Apple cake',                                7.00, NULL),
('D',   3, 'D04',  'Tiramisu',                                 'Tiramisu',                                 10.00, NULL),
('D',   4, 'D05',  'Cheesecake cu fructe de pădure',           'Berry cheesecake',                         11.00, NULL),
('D',   5, 'D06',  'Budincă de orez',                          'Rice pudding',                              6.50, NULL),
('D',   6, 'D07',  'Salată de fructe',                         'Fruit salad',                               8.00, 'fără gluten'),
('D',   7, 'D08',  'Cozonac',                                  'Sweet bread',                               6.00, NULL),
('D',   8, 'D09',  'Negresă',                                  'Chocolate brownie',                         7.50, NULL),
('D',   9, 'D10',  'Iaurt cu fructe de pădure',                'Yoghurt with berries',                      7.00, NULL),
('T',   0, 'T01',  'Pâine albă',                               'White bread',                               1.00, NULL),
('T',   1, 'T02',  'Pâine integrală',                          'Wholemeal bread',                           1.50, NULL),
('T',   2, 'T03',  'Ardei iute',                               'Hot pepper',                                1.50, 'picant'),
('T',   3, 'T04',  'Smântână',                                 'Sour cream',                                3.00, NULL),
('T',   4, 'T05',  'Mujdei de usturoi',                        'Garlic sauce',                              2.50, NULL),
('T',   5, 'T06',  'Brânză rasă',                              'Grated cheese',                             3.50, NULL),
('T',   6, 'T07',  'Ou ochi',                                  'Fried egg',                                 3.00, NULL),
('T',   7, 'T08',  'Ketchup',                                  'Ketchup',                                   1.50, NULL),
('V',   0, 'V01',  'Sandviș cu șuncă și cașcaval',             'Ham and cheese sandwich',                  12.00, NULL),
('V',   1, 'V02',  'Sandviș cu ton',                           'Tuna sandwich',                            13.50, NULL),
('VS',  0, 'V03',  'Sandviș cu salam de Sibiu',                'Sibiu salami sandwich',                    12.50, NULL),
('VS',  1, 'V04',  'Wrap cu pui',                              'Chicken wrap',                             15.00, NULL),
('VEG', 0, 'V05',  'Sandviș cu hummus și legume',              'Hummus and vegetable sandwich',            11.00, 'vegetarian'),
('VEG', 1, 'V06',  'Wrap cu falafel',                          'Falafel wrap',                             13.00, 'vegetarian'),
('SA',  0, 'SA01', 'Apă plată 0,5 l',                          'Still water 0.5 l',                         4.50, NULL),
('SA',  1, 'SA02', 'Apă minerală 0,5 l',                       'Sparkling water 0.5 l',                     4.50, NULL),
('SA',  2, 'SA03', 'Limonadă cu mentă',                        'Mint lemonade',                             8.00, '400 ml'),
('SA',  3, 'SA04', 'Suc natural de portocale',                 'Fresh orange juice',                       10.00, '300 ml'),
('SA',  4, 'SA05', 'Cafea espresso',                           'Espresso',                                  6.00, NULL),
('POR', 0, 'POR01','Cârnați de porc la grătar',                'Grilled pork sausages',                    21.00, NULL),
('POR', 1, 'POR02','Costiță de porc afumată',                  'Smoked pork ribs',                         26.00, '300 g'),
('POR', 2, 'POR03','Șnițel de porc',                           'Pork schnitzel',                           22.00, NULL),
('PUI', 0, 'PUI01','Aripioare de pui picante',                 'Spicy chicken wings',                      18.00, 'picant'),
('PUI', 1, 'PUI02','Frigărui de pui',                          'Chicken skewers',                          20.00, NULL),
('PUI', 2, 'PUI03','Crispy de pui',                            'Crispy chicken strips',                    19.00, NULL),
('PES', 0, 'PES01','Somon la grătar',                          'Grilled salmon',                           28.00, '200 g'),
('PES', 1, 'PES02','Macrou la cuptor',                         'Baked mackerel',                           22.00, NULL),
('PES', 2, 'PES03','Inele de calamar pané',                    'Breaded squid rings',                      21.00, NULL);

INSERT INTO art (codart, grupa, denu)
SELECT codart, grupa, denu FROM demo_dish ORDER BY codart;

INSERT INTO arten (codart, denu, denu2)
SELECT codart, denu, denu2 FROM demo_dish ORDER BY codart;

INSERT INTO artceco (codart, ceco)
SELECT codart, ceco FROM demo_dish WHERE ceco IS NOT NULL ORDER BY codart;

-- Offer ----------------------------------------------------------------------------------

-- Day groups for Monday..Friday of this week and the next. Each day takes a window of
-- every group's list, moved by `step` dishes a day, so neighbouring days differ. `fixed`
-- dishes (the bread) are on every day.
CREATE TEMPORARY TABLE demo_rot (
  grupa VARCHAR(8) NOT NULL PRIMARY KEY,
  pos   INT NOT NULL,
  n     INT NOT NULL,
  cmin  INT NOT NULL,
  cvar  INT NOT NULL,
  step  INT NOT NULL,
  fixed INT NOT NULL
);

INSERT INTO demo_rot (grupa, pos, n, cmin, cvar, step, fixed) VALUES
('F1', 1, 10,  3, 2, 3, 0),
('F2', 2, 28, 12, 3, 5, 0),
('G',  3,  8,  4, 1, 3, 0),
('S',  4,  8,  4, 1, 5, 0),
('D',  5, 10,  5, 1, 3, 0),
('T',  6,  8,  5, 2, 1, 2);

-- k = 0..9 are the working days of the two weeks.
CREATE TEMPORARY TABLE demo_day (
  k    INT  NOT NULL PRIMARY KEY,
  data DATE NOT NULL
);

INSERT INTO demo_day (k, data)
SELECT k, @mon + INTERVAL (k DIV 5) * 7 + k MOD 5 DAY
FROM (SELECT 0 AS k UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4
      UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9) ks;

INSERT INTO pozoferta (data, grupa, codart, denu, denu2, pret, sters)
SELECT dd.data, r.grupa, m.codart, m.denu, m.denu2, m.pret, 'N'
FROM demo_day dd
JOIN demo_rot r
JOIN demo_dish m ON m.grupa = r.grupa
WHERE m.ord < r.fixed
   OR MOD(m.ord - r.fixed - r.step * dd.k + (r.n - r.fixed) * 100, r.n - r.fixed)
      < r.cmin + MOD(dd.k, r.cvar) - r.fixed
ORDER BY dd.data, r.pos, m.ord;

-- Standing groups are listed whatever the date, so their dates only need to fall inside
-- the two weeks. The ham sandwich is offered on two dates and therefore listed twice.
INSERT INTO pozoferta (data, grupa, codart, denu, denu2, pret, sters)
SELECT @mon + INTERVAL m.ord + IF(m.grupa IN ('SA', 'PES'), 7, 0) DAY,
       m.grupa, m.codart, m.denu, m.denu2, m.pret, 'N'
FROM demo_dish m
WHERE m.grupa NOT IN ('F1', 'F2', 'G', 'S', 'D', 'T')
ORDER BY m.grupa, m.ord;

INSERT INTO pozoferta (data, grupa, codart, denu, denu2, pret, sters)
SELECT @mon + INTERVAL 8 DAY, grupa, codart, denu, denu2, pret, 'N'
FROM demo_dish WHERE codart = 'V01';

-- Ordering week: open from @d on.
UPDATE para
SET dataazi = @mon,
    datalastanulare = @d - INTERVAL 1 DAY,
    datalastexport = @d - INTERVAL 1 DAY
WHERE row_id = 1;

-- Orders ---------------------------------------------------------------------------------

-- Each planned line names a day (offset from @mon), a group and the n-th dish of that group
-- on that day. Lines in the two weeks before @mon take the dish offered 14 days later:
-- the rotation repeats every two weeks, and those weeks have no offer rows of their own.
-- Whichever of those days fall in the current month count in its total.
CREATE TEMPORARY TABLE demo_plan (
  snume  VARCHAR(64) NOT NULL,
  dayoff INT NOT NULL,
  grupa  VARCHAR(8) NOT NULL,
  pick   INT NOT NULL,
  cant   DECIMAL(10,3) NOT NULL DEFAULT 1,
  remark VARCHAR(255) NOT NULL DEFAULT '',
  sters  CHAR(1) NOT NULL DEFAULT 'N',
  seqno  INT NOT NULL AUTO_INCREMENT PRIMARY KEY
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

INSERT INTO demo_plan (snume, dayoff, grupa, pick, cant, remark, sters) VALUES
('ana.pop',      -14, 'S',  1, 1, '', 'N'),
('ana.pop',      -14, 'F2', 2, 1, '', 'N'),
('ana.pop',      -13, 'F2', 1, 1, '', 'N'),
('ana.pop',      -13, 'S',  1, 1, '', 'N'),
('ana.pop',      -11, 'F1', 2, 1, '', 'N'),
('ana.pop',      -11, 'F2', 4, 1, '', 'N'),
('ana.pop',       -7, 'F2', 3, 1, '', 'N'),
('ana.pop',       -7, 'T',  1, 1, '', 'N'),
('ana.pop',       -6, 'F1', 1, 1, '', 'N'),
('ana.pop',       -6, 'F2', 5, 1, '', 'N'),
('ana.pop',       -4, 'F2', 2, 1, '', 'N'),
('ana.pop',       -4, 'D',  1, 1, '', 'N'),
('ana.pop',        0, 'F1', 1, 1, '', 'N'),
('ana.pop',        0, 'F2', 1, 1, '', 'N'),
('ana.pop',        1, 'F2', 3, 1, '', 'N'),
('ana.pop',        1, 'S',  2, 1, '', 'N'),
('ana.pop',        2, 'F1', 2, 1, '', 'N'),
('ana.pop',        2, 'F2', 7, 1, '', 'N'),
('ana.pop',        2, 'T',  1, 1, '', 'N'),
('ana.pop',        3, 'F2', 2, 1, '', 'N'),
('ana.pop',        3, 'D',  2, 1, '', 'N'),
('ana.pop',        4, 'F1', 1, 1, '', 'N'),
('ana.pop',        4, 'F2', 4, 1, '', 'N'),
('ana.pop',        7, 'F2', 1, 1, '', 'N'),
('ana.pop',        7, 'G',  2, 1, '', 'N'),
('mihai.ion',    -10, 'F2', 6, 1, '', 'N'),
('mihai.ion',    -10, 'G',  1, 1, '', 'N'),
('mihai.ion',     -3, 'F1', 2, 1, '', 'N'),
('mihai.ion',     -3, 'F2', 7, 1, '', 'N'),
('mihai.ion',      0, 'F2', 5, 1, '', 'D'),
('mihai.ion',      0, 'F2', 8, 1, '', 'N'),
('mihai.ion',      0, 'G',  2, 1, '', 'N'),
('mihai.ion',      2, 'F1', 3, 1, '', 'N'),
('mihai.ion',      2, 'F2', 2, 1, '', 'N'),
('mihai.ion',      4, 'F2', 9, 1, '', 'N'),
('mihai.ion',      4, 'S',  3, 1, '', 'N'),
('stefan.dum',   -12, 'S',  1, 1, '', 'N'),
('stefan.dum',   -12, 'F2', 1, 1, '', 'N'),
('stefan.dum',     0, 'F1', 3, 1, '', 'N'),
('stefan.dum',     0, 'F2', 11, 1, '', 'N'),
('stefan.dum',     3, 'F2', 4, 1, '', 'N'),
('stefan.dum',     3, 'T',  2, 1, '', 'N'),
('john.smith',   -12, 'F2', 4, 1, '', 'N'),
('john.smith',   -12, 'D',  2, 1, '', 'N'),
('john.smith',    -5, 'F1', 1, 1, '', 'N'),
('john.smith',    -5, 'F2', 1, 1, 'no onion, please', 'N'),
('john.smith',     1, 'F2', 4, 2, 'one for a guest', 'N'),
('john.smith',     3, 'F1', 1, 1, '', 'N'),
('john.smith',     3, 'F2', 5, 1, '', 'N'),
('john.smith',     8, 'F2', 2, 1, '', 'N'),
('florin.geo',    -7, 'F2', 1, 1, '', 'N'),
('florin.geo',    -7, 'S',  1, 1, '', 'N'),
('florin.geo',     0, 'F2', 2, 1, '', 'N'),
('florin.geo',     0, 'S',  1, 1, '', 'N'),
('florin.geo',     3, 'F2', 7, 1, '', 'N'),
('bianca.neagu',  -4, 'F1', 1, 1, '', 'N'),
('bianca.neagu',  -4, 'F2', 3, 1, 'fără smântână', 'N'),
('bianca.neagu',   1, 'F1', 2, 1, '', 'N'),
('bianca.neagu',   1, 'F2', 3, 1, '', 'N'),
('bianca.neagu',   4, 'F2', 1, 1, 'porție mică', 'N'),
('sarah.miller',   2, 'F2', 10, 1, '', 'N'),
('sarah.miller',   2, 'S',  2, 1, '', 'N'),
('sarah.miller',   9, 'F1', 1, 1, '', 'N'),
('sarah.miller',   9, 'F2', 4, 1, '', 'N');

CREATE TEMPORARY TABLE demo_rank
SELECT data, grupa, codart, denu, pret,
       ROW_NUMBER() OVER (PARTITION BY data, grupa ORDER BY row_id) AS pick
FROM pozoferta
WHERE grupa IN ('F1', 'F2', 'G', 'S', 'D', 'T') AND sters = 'N';

INSERT INTO pozorder (data, ridadr, codart, denu, pret, cant, remark, gest, sters)
SELECT @mon + INTERVAL p.dayoff DAY, c.row_id, o.codart, o.denu, o.pret, p.cant, p.remark, 2, p.sters
FROM demo_plan p
JOIN cards c ON c.snume = p.snume AND c.sters = 'N'
JOIN demo_rank o ON o.data = @mon + INTERVAL p.dayoff + IF(p.dayoff < 0, 14, 0) DAY
                AND o.grupa = p.grupa AND o.pick = p.pick
ORDER BY p.seqno;

-- A sandwich and a drink from the standing lists.
INSERT INTO pozorder (data, ridadr, codart, denu, pret, cant, remark, gest, sters)
SELECT @mon + INTERVAL 4 DAY, c.row_id, m.codart, m.denu, m.pret, 1, '', 2, 'N'
FROM cards c
JOIN demo_dish m ON m.codart IN ('V01', 'SA03')
WHERE c.snume = 'sarah.miller'
ORDER BY m.codart DESC;

DROP TEMPORARY TABLE demo_rank;
DROP TEMPORARY TABLE demo_plan;
DROP TEMPORARY TABLE demo_day;
DROP TEMPORARY TABLE demo_rot;
DROP TEMPORARY TABLE demo_dish;
